/*
 * Checks that applicationDataBase picks the base data folder from an environment under Windows or
 * Posix path rules, falling back to the given temporary folder when no variable is usable.
 */
#include "platform/app_data_location.h"

#include <gtest/gtest.h>

using namespace pavlune::platform;
using namespace Qt::StringLiterals;

TEST(ApplicationDataBase, ChoosesTheFirstUsableVariable)
{
    // One row of the table: the path rules, the variables placed in an otherwise empty
    // environment, and the folder that must come back.
    struct Case
    {
        PathRules rules;
        std::vector<std::pair<QString, QString>> variables;
        QString expected;
    };
    const QString temp = u"/tmp"_s;
    // The rows fix the order. On Windows it is APPDATA, then HOME. On Posix it is XDG_DATA_HOME
    // only when absolute, then HOME plus "/.local/share". An empty value counts as unset, the
    // other platform's variable is ignored, and with nothing usable the `temp` argument is
    // returned.
    const Case cases[] = {
        {PathRules::Windows,
         {{u"APPDATA"_s, u"C:\\Users\\u\\AppData\\Roaming"_s}, {u"HOME"_s, u"C:\\Users\\u"_s}},
         u"C:\\Users\\u\\AppData\\Roaming"_s},
        {PathRules::Windows, {{u"HOME"_s, u"C:\\Users\\u"_s}}, u"C:\\Users\\u"_s},
        {PathRules::Windows, {{u"APPDATA"_s, u""_s}, {u"HOME"_s, u"C:\\h"_s}}, u"C:\\h"_s},
        {PathRules::Windows, {}, temp},
        {PathRules::Posix, {{u"XDG_DATA_HOME"_s, u"/xdg"_s}, {u"HOME"_s, u"/home/u"_s}}, u"/xdg"_s},
        {PathRules::Posix,
         {{u"XDG_DATA_HOME"_s, u"relative/data"_s}, {u"HOME"_s, u"/home/u"_s}},
         u"/home/u/.local/share"_s},
        {PathRules::Posix, {{u"HOME"_s, u"/home/u"_s}}, u"/home/u/.local/share"_s},
        {PathRules::Posix, {{u"APPDATA"_s, u"/ignored"_s}}, temp},
        {PathRules::Posix, {{u"HOME"_s, u""_s}}, temp},
    };
    for (const Case &c : cases) {
        // A new, empty environment for each row, so neither the test machine's variables nor the
        // previous row's can leak in.
        QProcessEnvironment environment;
        for (const auto &[name, value] : c.variables) {
            environment.insert(name, value);
        }
        // The expected path is streamed so a failure names its row.
        EXPECT_EQ(applicationDataBase(environment, c.rules, temp), c.expected)
            << c.expected.toStdString();
    }
}
