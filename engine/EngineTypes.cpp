// Every component, record and enum type of the engine, folder by folder. A new type is described
// next to its class (NG_TYPE, NG_RECORD or NG_ENUM, engine/data/Reflect.h) and gets its line here.
#include "engine/EngineTypes.h"

#include "engine/data/TypeList.h"
#include "engine/physics/Physics.h"

// Runs as an explicit list, so the registrations happen in the order written when this is called,
// not during static initialisation, whose order across source files C++ leaves open. Asset classes
// such as AnimationClip have no line here: they are read through their own FieldCodec, declared
// with NG_DECLARE_ASSET_FIELD. TrackProperty has none either, because AnimationClip::FromJson
// matches its JSON names by hand.
void RegisterEngineTypes() {
    // engine/data
    NG_REGISTER(Transform);
    // The base that NG_TYPE names for Animator, whose own line comes further down.
    NG_REGISTER(Behaviour);
    // engine/physics
    NG_REGISTER(BoxCollider);
    NG_REGISTER(CapsuleCollider);
    NG_REGISTER(CharacterController);
    NG_REGISTER(Collider);
    NG_REGISTER(MeshCollider);
    NG_REGISTER(ForceMode);
    NG_REGISTER(RigidbodyConstraints);
    NG_REGISTER(RigidbodyInterpolation);
    NG_REGISTER(CollisionDetectionMode);
    NG_REGISTER(Rigidbody);
    NG_REGISTER(SphereCollider);
    // engine/nav
    NG_REGISTER(NavMeshAgent);
    // engine/input
    NG_REGISTER(OnScreenJoystick);
    // engine/audio
    NG_REGISTER(AudioListener);
    NG_REGISTER(AudioSource);
    // engine/render
    NG_REGISTER(CameraClearFlags);
    NG_REGISTER(Camera);
    NG_REGISTER(DecalProjector);
    NG_REGISTER(LightType);
    NG_REGISTER(Light);
    NG_REGISTER(MeshRenderer);
    NG_REGISTER(ParticleShape);
    NG_REGISTER(ParticleSpace);
    NG_REGISTER(ParticleBurst);
    NG_REGISTER(ParticleSystem);
    NG_REGISTER(ParticleSystemRenderer);
    NG_REGISTER(Renderer);
    NG_REGISTER(SceneLighting);
    NG_REGISTER(ScriptableRendererFeature);
    NG_REGISTER(SkinnedMeshRenderer);
    NG_REGISTER(Skybox);
    NG_REGISTER(Volume);
    NG_REGISTER(VolumeComponent);
    // engine/anim
    NG_REGISTER(Animator);
    // engine/ui
    NG_REGISTER(Button);
    NG_REGISTER(Toggle);
    NG_REGISTER(RenderMode);
    NG_REGISTER(CanvasScaleMode);
    NG_REGISTER(Canvas);
    NG_REGISTER(Dropdown);
    NG_REGISTER(EventSystem);
    NG_REGISTER(ImageType);
    NG_REGISTER(FillMethod);
    NG_REGISTER(Graphic);
    NG_REGISTER(UIImage);
    NG_REGISTER(RawImage);
    NG_REGISTER(InputField);
    NG_REGISTER(RectOffset);
    NG_REGISTER(LayoutGroup);
    NG_REGISTER(HorizontalLayoutGroup);
    NG_REGISTER(VerticalLayoutGroup);
    NG_REGISTER(FitMode);
    NG_REGISTER(ContentSizeFitter);
    NG_REGISTER(RectTransform);
    NG_REGISTER(CanvasGroup);
    NG_REGISTER(RectMask2D);
    NG_REGISTER(LayoutElement);
    NG_REGISTER(ScrollRect);
    NG_REGISTER(NavigationMode);
    NG_REGISTER(Navigation);
    NG_REGISTER(ColorBlock);
    NG_REGISTER(Selectable);
    NG_REGISTER(SliderDirection);
    NG_REGISTER(ScrollbarDirection);
    NG_REGISTER(Slider);
    NG_REGISTER(Scrollbar);
    NG_REGISTER(TextAnchor);
    NG_REGISTER(TextOverflow);
    NG_REGISTER(TextGraphic);
    NG_REGISTER(Text);
    NG_REGISTER(TextMeshUI);
    NG_REGISTER(TextMeshWorld);
    // engine/loc
    NG_REGISTER(LocalizeStringEvent);

    // The one step here that is not a type registration, placed after the whole list. The
    // animation system needs no such call, because the first Animator to be enabled installs it
    // with the World.
    Physics::AddToWorld();
}
