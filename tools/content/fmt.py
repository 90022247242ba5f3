import json,sys
W=110
def enc(v, lvl=0, col=0):
    s=json.dumps(v, ensure_ascii=False)
    if len(s)+col<=W or not isinstance(v,(list,dict)) or not v: return s
    pad="  "*(lvl+1)
    if isinstance(v,dict):
        items=[pad+json.dumps(k)+": "+enc(x,lvl+1,len(pad)+len(k)+4) for k,x in v.items()]
        return "{\n"+",\n".join(items)+"\n"+"  "*lvl+"}"
    items=[pad+enc(x,lvl+1,len(pad)) for x in v]
    return "[\n"+",\n".join(items)+"\n"+"  "*lvl+"]"
if __name__ == "__main__":
  for f in sys.argv[1:]:
    d=json.load(open(f))
    open(f,"w").write(enc(d)+"\n")


import os
# Where the scripts write content/: the repository they live in (tools/content/ is two levels
# down), or the folder NG_CONTENT_ROOT names, as the test of the generated files does.
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ROOT = os.environ.get("NG_CONTENT_ROOT") or SOURCE
