#include "core/codec/dart_writer.h"
#include "core/codec/flutter_enums.h"
#include "core/codec/flutter_flow_palette.h"
#include "core/codec/material_names.h"
#include "toolkit/material_icons.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace pavlune;
using namespace Qt::StringLiterals;

namespace {

// The tables are built on first use by whichever thread comes first; the parser's worker thread
// and the UI thread may both be that thread. Every thread must see whole tables.
TEST(ConcurrentTables, ThreadsReadTheSameTables)
{
    const QString theme = u"late Color primary = const Color(0xFF4B39EF);\n"
                          u"late Color primaryText = Color(0xFF14181B);\n"_s;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const auto icon = toolkit::materialIcon(u"home");
                const auto *weight = core::flutterEnums().find(u"FontWeight", u"w600");
                const auto name = core::materialColorName(toolkit::Color(0xFF009688u));
                const auto palette = core::FlutterFlowPalette::fromSource(theme);
                const bool ok = icon && icon->codePoint == 0xe318 && weight &&
                                name == u"Colors.teal"_s && palette &&
                                palette->colors().size() == 5 &&
                                core::DartWriter::number(1.23456) == u"1.235"_s;
                if (!ok)
                    ++mismatches;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
