// Scene-file names of the media layer's enums, for fields of these types in any component.
#pragma once

#include <utility>

#include "engine/media/render/RenderBackend.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Codecs.h"

namespace engine {

// Each specialisation gives EnumNames a constexpr table that pairs an enumerator with its
// spelling. The strings belong to the scene format, so changing one changes what scenes have to
// say, while reordering or renumbering the enumerators does not. A specialisation must be visible
// before the first use that would instantiate the template for that enum, so code that registers
// such a field needs these tables included first.
template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, const char*> values[] = {{ImageType::Simple, "Simple"},
                                                                   {ImageType::Filled, "Filled"}};
};

template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> values[] = {{FillMethod::Horizontal, "Horizontal"},
                                                                    {FillMethod::Vertical, "Vertical"},
                                                                    {FillMethod::Radial360, "Radial360"}};
};

template <>
struct EnumNames<MaskInteraction> {
    static constexpr std::pair<MaskInteraction, const char*> values[] = {
        {MaskInteraction::None, "None"},
        {MaskInteraction::VisibleInsideMask, "VisibleInsideMask"},
        {MaskInteraction::VisibleOutsideMask, "VisibleOutsideMask"}};
};

template <>
struct EnumNames<TextAlign> {
    static constexpr std::pair<TextAlign, const char*> values[] = {
        {TextAlign::Left, "Left"}, {TextAlign::Center, "Center"}, {TextAlign::Right, "Right"}};
};

// Direction is nested in Scrollbar, so the key is the qualified type; an enum of the same name in
// another class would need its own table.
template <>
struct EnumNames<Scrollbar::Direction> {
    static constexpr std::pair<Scrollbar::Direction, const char*> values[] = {
        {Scrollbar::Direction::BottomToTop, "BottomToTop"},
        {Scrollbar::Direction::LeftToRight, "LeftToRight"}};
};

}  // namespace engine
