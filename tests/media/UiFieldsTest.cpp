// The media components as scene files and scenarios reach them: field names, enum names and
// setters that keep their rules when written from outside.
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/media/Media.h"
#include "engine/media/render/Colliders.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Registry.h"

namespace {

using namespace engine;

// Resolves nothing: the fields below hold plain values.
struct PlainValues : ResolveContext {
    // Held by reference, so the registry must outlive this context.
    Registry& reg;
    Assets none{"/nonexistent"};
    explicit PlainValues(Registry& r) : reg(r) {}
    Registry& registry() override { return reg; }
    Engine* engine() override { return nullptr; }
    const Assets& assets() override { return none; }
    GameObject* object(const std::string&) override { return nullptr; }
    std::shared_ptr<const ObjectTemplate> objectTemplate(const std::string&) override { return nullptr; }
};

struct Fields : ::testing::Test {
    Registry registry;
    // Declared after registry because it keeps a reference to it; members are built in this order.
    PlainValues ctx{registry};
    // GoogleTest builds a new fixture for each test, so each starts with an empty registry and
    // fills it here.
    void SetUp() override { registerMediaComponents(registry); }

    // Throws on an unknown name instead of returning null, so a renamed field fails with its type
    // and name in the message. The result points into the registry.
    const FieldDesc& field(const char* type, const char* name) {
        const TypeDesc* t = registry.find(type);
        if (!t) throw Error(std::string("no type ") + type);
        const FieldDesc* f = t->field(name);
        if (!f) throw Error(std::string("no field ") + type + "." + name);
        return *f;
    }
    // Writes through the registered field just as loaded data would. The type name must match the
    // component's real type, because the field is handed only a base pointer.
    void set(Component& c, const char* type, const char* name, const Json& value) {
        field(type, name).set(&c, value, ctx);
    }
    Json get(const Component& c, const char* type, const char* name) { return field(type, name).get(&c); }
};

TEST_F(Fields, TheNamesScenesAndScenariosUseAreRegistered) {
    const std::pair<const char*, const char*> names[] = {
        {"Image", "fillAmount"},
        {"Image", "color"},
        {"Image", "sprite"},
        {"Image", "fillMethod"},
        {"SpriteRenderer", "sprite"},
        {"SpriteRenderer", "color"},
        {"SpriteRenderer", "sortingOrder"},
        {"Button", "interactable"},
        {"Button", "onClick"},
        {"Text", "text"},
        {"Camera", "orthographicSize"},
        {"SpriteMask", "size"},
        {"BoxCollider2D", "offset"},
        {"BoxCollider2D", "size"},
        {"CircleCollider2D", "radius"},
        {"Canvas", "sortingOrder"},
        {"CanvasScaler", "referenceResolution"},
        {"CanvasScaler", "matchWidthOrHeight"},
        {"RectTransform", "anchorMin"},
        {"RectTransform", "sizeDelta"},
        {"PointerTrigger", "onDown"},
        {"PointerTrigger", "onUp"},
        {"GridLayoutGroup", "paddingLeft"},
        {"GridLayoutGroup", "cellSize"},
        {"Scrollbar", "value"},
        {"Scrollbar", "handle"},
    };
    // EXPECT_NO_THROW does not end the test, so one run reports all the missing names. Dropping a
    // name from the registration breaks scenes that use it.
    for (const auto& [type, name] : names) EXPECT_NO_THROW(field(type, name)) << type << "." << name;
    EXPECT_NE(registry.find("ParticleSystem"),
              nullptr);  // the animation, particle and sound types come along
}

TEST_F(Fields, EnumsReadByNameOrNumberAndPrintByName) {
    // Made on its own, with no object or engine behind it, so reading and writing these fields
    // must not need either.
    Image image;
    set(image, "Image", "fillMethod", "Radial360");
    EXPECT_EQ(image.fillMethod, FillMethod::Radial360);
    set(image, "Image", "type", 1);
    // Written as a number but read back as a name, so output does not depend on how the value was
    // given.
    EXPECT_EQ(get(image, "Image", "type"), "Filled");
    // An unknown name is an error and not a silent fallback to some default.
    EXPECT_THROW(set(image, "Image", "fillMethod", "Diagonal"), FieldError);
    Scrollbar bar;
    set(bar, "Scrollbar", "direction", "LeftToRight");
    EXPECT_EQ(bar.direction, Scrollbar::Direction::LeftToRight);
    SpriteRenderer sprite;
    set(sprite, "SpriteRenderer", "maskInteraction", "VisibleOutsideMask");
    EXPECT_EQ(sprite.maskInteraction, MaskInteraction::VisibleOutsideMask);
}

TEST_F(Fields, WrittenValuesKeepTheirRules) {
    Image image;
    set(image, "Image", "fillAmount", 3.5);
    // 3.5 comes out as 1, so the field goes through the same limit as the setter and does not
    // write the member directly.
    EXPECT_EQ(image.fillAmount(), 1.0f);
    EXPECT_EQ(get(image, "Image", "fillAmount"), 1);
    Button button;
    set(button, "Button", "interactable", false);
    EXPECT_FALSE(button.interactable());
    Scrollbar bar;  // not yet created: a scene file's value is taken without telling anyone
    int told = 0;
    bar.onValueChanged.addListener([&] { ++told; });
    set(bar, "Scrollbar", "value", 0.75);
    // 0.75 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(bar.value(), 0.75f);
    // The listener was added before the write, so a notification would have been counted.
    EXPECT_EQ(told, 0);
}

}  // namespace
