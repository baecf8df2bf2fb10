#pragma once

#include "toolkit/alignment.h"
#include "toolkit/border.h"
#include "toolkit/border_radius.h"
#include "toolkit/box_shadow.h"
#include "toolkit/color.h"
#include "toolkit/enum_value.h"
#include "toolkit/linear_gradient.h"

#include <QString>

#include <optional>
#include <vector>

namespace pavlune::toolkit {

/// A picture painted over a decoration's colour or gradient, within its shape: an asset of the
/// project (`AssetImage`, `Image.asset(...).image`) or an address (`NetworkImage`,
/// `Image.network(...).image`), placed by its fit (none: scale down) and alignment.
struct DecorationImage
{
    enum class Source : std::uint8_t { asset, network };
    Source source = Source::asset;
    /// The asset's path (made a file path by whoever resolves it) or the address.
    QString location;
    std::optional<BoxFit> fit;
    Alignment alignment = Alignment::center();

    /// "DecorationImage(image: AssetImage('...'), fit: BoxFit.cover)", the fit when set and the
    /// alignment when it is not the centre.
    QString toString() const;

    friend bool operator==(const DecorationImage &, const DecorationImage &) = default;
};

/// How to paint a box: `BoxDecoration()` paints nothing and is a rectangle.
struct BoxDecoration
{
    std::optional<Color> color;
    std::optional<Border> border;
    std::optional<BorderRadius> borderRadius;
    std::optional<std::vector<BoxShadow>> boxShadow;
    std::optional<LinearGradient> gradient;
    std::optional<DecorationImage> image;
    BoxShape shape = BoxShape::rectangle;

    /// "BoxDecoration(color: ..., border: ..., ...)" with the members that are set (and the
    /// shape when it is not the rectangle); "BoxDecoration()" when none is.
    QString toString() const;

    friend bool operator==(const BoxDecoration &, const BoxDecoration &) = default;
};

} // namespace pavlune::toolkit
