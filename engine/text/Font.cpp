/*
 * Opens font faces with FreeType and HarfBuzz, shapes runs of text and packs rendered glyphs into
 * atlas pages. OpenAhead starts a worker thread that opens a queue of faces; Load takes a face
 * from there or opens it itself, and SameFace lets several fonts share one opened face. One mutex
 * guards the queue, the opened faces and the file list in hand. The worker has a FreeType library
 * of its own, so closing one of its faces first waits for the thread to end.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace {
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}
// Empty pixels on each side of a glyph, which keep the ink of neighbours in a page at least two
// pixels apart.
constexpr int kPad = 1;
}  // namespace

namespace {
void FinishAheadFaces();
}  // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    hb_buffer_t* buffer = nullptr;
    // The size last set on the face. It lives here and not in Font because fonts made by SameFace
    // share the face, and each may ask for a different size.
    int currentPixelSize = 0;
    float upem = 1000;
    FT_Error error = 0;
    bool ahead = false;  // opened on the faces-ahead thread, with its FreeType library
    ~Impl() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hb) hb_font_destroy(hb);
        // A library serves one thread at a time: its faces close once its thread has finished.
        if (ahead) FinishAheadFaces();
        if (face) FT_Done_Face(face);
    }
    // Opens the face and its shaper; `error` is FreeType's answer.
    void Open(FT_Library library, const std::string& path, int faceIndex) {
        error = FT_New_Face(library, path.c_str(), faceIndex, &face);
        if (error || !face) {
            face = nullptr;
            return;
        }
        upem = float(face->units_per_EM);
        // A face that is not scalable leaves hb and buffer null; Load rejects it by the same test,
        // so Shape never meets one.
        if (!FT_IS_SCALABLE(face)) return;
        hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
        hb_face_t* hface = hb_face_create(blob, unsigned(faceIndex));
        // Each HarfBuzz object holds a reference to the one it was made from, so our own
        // references can go at once and destroying hb later frees the whole chain.
        hb_blob_destroy(blob);
        hb = hb_font_create(hface);
        hb_face_destroy(hface);
        // With the scale equal to the units per em, HarfBuzz answers in font units and Shape
        // divides by upem: an advance of 1024 in a 2048-unit font is 0.5 em.
        hb_font_set_scale(hb, int(upem), int(upem));
        buffer = hb_buffer_create();
    }
};

namespace {
using FaceKey = std::pair<std::string, int>;

// State shared between the worker and the callers of Load. The mutex guards waiting, opened and
// opening; changed is signalled when the worker lets go of the list in hand.
struct AheadFaces {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::vector<std::string>, int>> waiting;  // not begun, in order
    std::map<FaceKey, std::shared_ptr<Font::Impl>> opened;           // until taken
    std::vector<std::string> opening;                                // the file lists in hand
    std::thread worker;
};
// Never destroyed: fonts kept in other static objects may close their faces after it would be.
AheadFaces& Ahead() {
    static AheadFaces& a = *new AheadFaces;
    return a;
}

// Waits until the worker has emptied its queue and ended. The id check matters when a face fails
// to open: the worker then drops that Impl itself, and its destructor comes here on the thread
// that would be joined. Callers must not hold the mutex, which the worker needs to finish.
void FinishAheadFaces() {
    AheadFaces& a = Ahead();
    if (a.worker.joinable() && a.worker.get_id() != std::this_thread::get_id()) a.worker.join();
}

std::string FirstExisting(const std::vector<std::string>& files) {
    for (auto& file : files)
        if (std::filesystem::exists(file)) return file;
    return {};
}

void OpenFacesAhead() {
    // Separate from Library(), which the loading thread may be using at the same moment. Later
    // workers can reuse it because OpenAhead joins the previous one first.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    AheadFaces& a = Ahead();
    for (;;) {
        std::pair<std::vector<std::string>, int> next;
        {
            // Clearing opening only now, after the last face was stored, means a waiting
            // TakeAheadFace finds the result as soon as it wakes. The next list moves from waiting
            // to opening under the same lock, so it is never missing from both.
            std::lock_guard lock(a.mutex);
            a.opening.clear();
            a.changed.notify_all();
            if (a.waiting.empty()) return;
            next = std::move(a.waiting.front());
            a.waiting.erase(a.waiting.begin());
            a.opening = next.first;
        }
        const std::string path = FirstExisting(next.first);
        if (path.empty()) continue;
        auto impl = std::make_shared<Font::Impl>();
        impl->ahead = true;
        impl->Open(library, path, next.second);
        std::lock_guard lock(a.mutex);
        // A failed face is not stored; Load then opens the file again itself and gets the error to
        // report.
        if (impl->face) a.opened[{path, next.second}] = std::move(impl);
    }
}

// The face opened ahead for this file and index; waits while it is being opened. Null when the
// caller should open it itself (never asked for ahead, not begun yet, or failed).
std::shared_ptr<Font::Impl> TakeAheadFace(const std::string& path, int faceIndex) {
    AheadFaces& a = Ahead();
    std::unique_lock lock(a.mutex);
    // Compares only the path, so a caller may also wait for another face index of the same file,
    // or for a list where its path is a later choice.
    auto inHand = [&] { return std::find(a.opening.begin(), a.opening.end(), path) != a.opening.end(); };
    a.changed.wait(lock, [&] { return !inHand(); });
    auto it = a.opened.find({path, faceIndex});
    if (it == a.opened.end()) {
        // Opened by the caller now: the thread need not open it again.
        std::erase_if(a.waiting, [&](const auto& w) {
            return w.second == faceIndex && std::find(w.first.begin(), w.first.end(), path) != w.first.end();
        });
        return nullptr;
    }
    auto impl = std::move(it->second);
    a.opened.erase(it);
    return impl;
}
}  // namespace

void Font::OpenAhead(const std::vector<std::pair<std::vector<std::string>, int>>& faces) {
    AheadFaces& a = Ahead();
    // Joined before the lock is taken, since the old worker needs the mutex to end. A call while
    // faces are still queued therefore blocks until they are all opened.
    FinishAheadFaces();
    // Held until worker is assigned: the new thread starts by taking this lock, so it cannot look
    // at worker before then.
    std::lock_guard lock(a.mutex);
    a.waiting = faces;
    a.worker = std::thread(OpenFacesAhead);
}

std::unique_ptr<Font> Font::Load(const std::string& name, const std::string& path, int faceIndex, std::string* error) {
    std::unique_ptr<Font> f(new Font());
    f->impl_ = TakeAheadFace(path, faceIndex);
    if (!f->impl_) {
        f->impl_ = std::make_shared<Impl>();
        f->impl_->Open(Library(), path, faceIndex);
    }
    f->name_ = name;
    f->path_ = path;
    f->faceIndex_ = faceIndex;
    FT_Face face = f->impl_->face;
    if (!face) {
        if (error) *error = path + ": cannot be read as a font (FreeType error " + std::to_string(f->impl_->error) + ")";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        if (error) *error = path + ": not a scalable font";
        return nullptr;
    }
    f->ascender_ = float(face->ascender) / f->impl_->upem;
    f->descender_ = float(face->descender) / f->impl_->upem;
    f->lineHeight_ = float(face->height) / f->impl_->upem;
    // The descender is negative, so the difference is the full height: 0.8 and -0.2 give 1.0.
    if (f->lineHeight_ <= 0) f->lineHeight_ = f->ascender_ - f->descender_;
    return f;
}

std::unique_ptr<Font> Font::SameFace(const std::string& name, const Font& other) {
    std::unique_ptr<Font> f(new Font());
    f->impl_ = other.impl_;
    f->name_ = name;
    f->path_ = other.path_;
    f->faceIndex_ = other.faceIndex_;
    f->ascender_ = other.ascender_;
    f->descender_ = other.descender_;
    f->lineHeight_ = other.lineHeight_;
    return f;
}

Font::~Font() = default;

bool Font::HasCharacter(char32_t cp) const { return FT_Get_Char_Index(impl_->face, FT_ULong(cp)) != 0; }

// Appends to `out` without clearing it. Though const, it refills the buffer in Impl, which fonts
// from SameFace share, so calls on one face must not overlap.
void Font::Shape(const char32_t* text, size_t length, size_t start, size_t count, std::vector<Shaped>& out) const {
    hb_buffer_t* buf = impl_->buffer;
    hb_buffer_reset(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text), int(length), unsigned(start), int(count));
    // This guesses the direction along with script and language, so the fixed direction has to be
    // set after it.
    hb_buffer_guess_segment_properties(buf);
    // Text arrives in display order (right-to-left text is put in visual order before layout).
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_shape(impl_->hb, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    float inv = 1.0f / impl_->upem;
    for (unsigned i = 0; i < n; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, float(pos[i].x_advance) * inv, float(pos[i].x_offset) * inv,
                       float(pos[i].y_offset) * inv});
}

// Finds room for a w by h box. Each page is cut into shelves, rows filled from left to right. A
// box goes on a shelf at least as tall as itself but not much taller: h = 10 accepts shelf heights
// 10 to 17, so small glyphs don't use up tall rows. Failing that, a new shelf opens below the last
// one, or a new page is added.
bool Font::Place(int w, int h, int& page, int& x, int& y) {
    // Also what ends the recursion below: a box that passes this test always fits on an empty
    // page.
    if (w > kPageSize || h > kPageSize) return false;
    for (size_t p = 0; p < pages_.size(); ++p) {
        auto& shelves = shelves_[p];
        for (auto& s : shelves) {
            if (h <= s.height && s.height <= h + h / 2 + 2 && s.x + w <= kPageSize) {
                page = int(p); x = s.x; y = s.y;
                s.x += w;
                return true;
            }
        }
        if (pageBottom_[p] + h <= kPageSize) {
            shelves.push_back({pageBottom_[p], h, w});
            page = int(p); x = 0; y = pageBottom_[p];
            pageBottom_[p] += h;
            return true;
        }
    }
    pages_.push_back(std::make_unique<Image>(kPageSize, kPageSize));
    for (size_t i = 0; i < pages_.back()->rgba.size(); i += 4) pages_.back()->rgba[i] = pages_.back()->rgba[i + 1] =
        pages_.back()->rgba[i + 2] = 255;
    shelves_.emplace_back();
    pageBottom_.push_back(0);
    return Place(w, h, page, x, y);
}

const Font::Glyph& Font::GetGlyph(uint32_t glyph, int pixelSize) {
    // Packs glyph and size into one key: glyph 5 at 32 pixels gives 5 * 65536 + 32 = 327712. Sizes
    // must stay below 65536 to remain distinct.
    uint64_t key = (uint64_t(glyph) << 16) | uint64_t(pixelSize & 0xFFFF);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // The entry is stored before rasterizing, so a glyph that fails or has no ink stays cached
    // with page -1 and is not tried again. References to map elements survive later insertions, so
    // the returned one stays valid as long as the font.
    Glyph& g = glyphs_[key];
    FT_Face face = impl_->face;
    if (impl_->currentPixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
        impl_->currentPixelSize = pixelSize;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return g;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.width == 0 || bm.rows == 0) return g;
    int w = int(bm.width) + 2 * kPad, h = int(bm.rows) + 2 * kPad;
    int page, px, py;
    if (!Place(w, h, page, px, py)) return g;
    Image& img = *pages_[page];
    for (unsigned row = 0; row < bm.rows; ++row) {
        // Rows are pitch bytes apart, which can differ from the bitmap's width.
        const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) img.pixel(px + kPad + int(col), py + kPad + int(row))[3] = src[col];
    }
    img.TouchRows(py, py + h);
    g.page = page;
    // FreeType's bitmap_top counts upwards from the baseline, so it is negated for y down. With
    // bitmap_top 12 and 18 rows, the ink spans -12 to 6 and the padded box -13 to 7.
    g.x0 = float(face->glyph->bitmap_left - kPad);
    g.y0 = float(-face->glyph->bitmap_top - kPad);
    g.x1 = g.x0 + float(w);
    g.y1 = g.y0 + float(h);
    g.inkTop = float(-face->glyph->bitmap_top);
    g.inkBottom = g.inkTop + float(bm.rows);
    g.u0 = float(px) / kPageSize;
    g.v0 = float(py) / kPageSize;
    g.u1 = float(px + w) / kPageSize;
    g.v1 = float(py + h) / kPageSize;
    return g;
}
