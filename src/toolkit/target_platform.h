#pragma once

#include <cstdint>

namespace pavlune::toolkit {

/// The platforms whose conventions Flutter follows (`TargetPlatform`), in Flutter's order.
enum class TargetPlatform : std::uint8_t { android, fuchsia, iOS, linux, macOS, windows };

/// The platform the preview imitates: the product's apps are previewed as Flutter lays them out
/// on a Windows desktop ("Segoe UI" text, compact density, shrink-wrapped tap targets).
inline constexpr TargetPlatform previewPlatform = TargetPlatform::windows;

/// True for the desktop platforms (Linux, macOS, Windows).
constexpr bool isDesktop(TargetPlatform platform)
{
    return platform == TargetPlatform::linux || platform == TargetPlatform::macOS ||
           platform == TargetPlatform::windows;
}

/// How large the tap target of a Material control is (`MaterialTapTargetSize`).
enum class MaterialTapTargetSize : std::uint8_t { padded, shrinkWrap };

/// The text geometry that a locale's script needs (`ScriptCategory`): Latin-like scripts,
/// dense ones (Chinese, Japanese, Korean) and tall ones (Arabic, Hindi, Thai, ...).
enum class ScriptCategory : std::uint8_t { englishLike, dense, tall };

} // namespace pavlune::toolkit
