/*
 * Checks the slot tables that locate configuration values in the platform files, and the
 * per-format escaping used to write a value into such a file and read it back. Each escaping row
 * is run in both directions, so escapeForFile and unescapeFromFile must stay exact inverses for
 * the values shown. A separate table checks that sequences the reader cannot decode survive
 * unchanged.
 */
#include "core/app_config/config_slots.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace Qt::StringLiterals;

namespace {

// Pins the table sizes and requires each slot pattern to compile with exactly three capture
// groups, so an edit that adds or drops a group fails here.
TEST(ConfigSlots, TablesHoldEverySlot)
{
    EXPECT_EQ(displayNameSlots().size(), 13);
    EXPECT_EQ(binaryNameSlots().size(), 7);
    EXPECT_EQ(packageIdFiles().size(), 9);
    for (const QList<ConfigSlot> *table : {&displayNameSlots(), &binaryNameSlots()}) {
        for (const ConfigSlot &slot : *table) {
            EXPECT_TRUE(slot.pattern.isValid()) << slot.pattern.pattern().toStdString();
            EXPECT_EQ(slot.pattern.captureCount(), 3) << slot.pattern.pattern().toStdString();
        }
    }
}

struct EscapeCase
{
    QString file;
    QString value;
    QString written;
};

TEST(ConfigSlots, EscapingPerFileFormat)
{
    // One value holding every character some format treats specially: &, ", <, >, backslash and
    // apostrophe.
    const QString name = u"Tom & \"Jerry\" <Café> \\ it's"_s;
    const EscapeCase cases[] = {
        {u"android/app/src/main/AndroidManifest.xml"_s, name,
         u"Tom &amp; &quot;Jerry&quot; &lt;Café&gt; \\ it's"_s},
        {u"ios/Runner/Info.plist"_s, name, u"Tom &amp; &quot;Jerry&quot; &lt;Café&gt; \\ it's"_s},
        {u"web/index.html"_s, name, u"Tom &amp; &quot;Jerry&quot; &lt;Café&gt; \\ it's"_s},
        {u"web/manifest.json"_s, name, u"Tom & \\\"Jerry\\\" <Café> \\\\ it's"_s},
        {u"web/manifest.json"_s, u"a\u0001b\tc"_s, u"a\\u0001b\\tc"_s},
        {u"windows/runner/Runner.rc"_s, name, u"Tom & \"\"Jerry\"\" <Café> \\\\ it's"_s},
        {u"linux/runner/my_application.cc"_s, name, u"Tom & \\\"Jerry\\\" <Café> \\\\ it's"_s},
        {u"windows/runner/main.cpp"_s, name, u"Tom & \\\"Jerry\\\" <Caf\\u00e9> \\\\ it's"_s},
        {u"windows/runner/main.cpp"_s, u"São 🎈"_s, u"S\\u00e3o \\U0001f388"_s},
        {u"windows/CMakeLists.txt"_s, u"my_app"_s, u"my_app"_s},
    };
    for (const EscapeCase &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + ": " + c.value.toStdString());
        EXPECT_EQ(escapeForFile(c.file, c.value), c.written);
        EXPECT_EQ(unescapeFromFile(c.file, c.written), c.value);
    }
}

// Sequences the reader does not know, or that would decode to U+0000, a surrogate or a code point
// above U+10FFFF, stay as written. &apos;, decimal and hex references, and \/ in JSON do decode.
TEST(ConfigSlots, UnescapingLeavesUnknownSequences)
{
    const EscapeCase cases[] = {
        {u"web/index.html"_s, u"a &copy; &#0; &#xD800; b"_s, u"a &copy; &#0; &#xD800; b"_s},
        {u"web/index.html"_s, u"&apos;&#65;&#x42;"_s, u"'AB"_s},
        {u"web/manifest.json"_s, u"\\/\\q\\u12"_s, u"/\\q\\u12"_s},
        {u"linux/my_application.cc"_s, u"\\x41\\U0011ffff\\"_s, u"\\x41\\U0011ffff\\"_s},
    };
    for (const EscapeCase &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(unescapeFromFile(c.file, c.value), c.written);
    }
}

} // namespace
