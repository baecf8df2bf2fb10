#include "platform/process_command_line.h"

#include <gtest/gtest.h>

using namespace pavlune::platform;
using namespace Qt::StringLiterals;

TEST(ProcessCommandLine, QuotesArgumentsForTheCRuntime)
{
    const struct
    {
        QString argument;
        QString expected;
    } cases[] = {
        {u"get"_s, u"\"get\""_s},
        {u""_s, u"\"\""_s},
        {u"meu app"_s, u"\"meu app\""_s},
        {u"diz \"oi\""_s, u"\"diz \\\"oi\\\"\""_s},
        {u"C:\\pasta\\"_s, u"\"C:\\pasta\\\\\""_s}, // a trailing backslash doubled
        {u"a\\\"b"_s, u"\"a\\\\\\\"b\""_s},         // backslash before a quote
        {u"C:\\a b\\c"_s, u"\"C:\\a b\\c\""_s},     // other backslashes unchanged
    };
    for (const auto &c : cases) {
        EXPECT_EQ(quoteWindowsArgument(c.argument), c.expected) << c.argument.toStdString();
    }
}

TEST(ProcessCommandLine, EscapesShellMetacharacters)
{
    EXPECT_EQ(escapeShellMetacharacters(u"a&b|c<d>e^f%g!h(i)j\"k"_s),
              u"a^&b^|c^<d^>e^^f^%g^!h^(i^)j^\"k"_s);
    EXPECT_EQ(escapeShellMetacharacters(u"plain-text_1.0"_s), u"plain-text_1.0"_s);
}

TEST(ProcessCommandLine, BuildsTheShellCommandOfABatchFile)
{
    // The program's own spaces are escaped, each argument quoted and then escaped twice,
    // because cmd reads the line once more when it calls the batch file.
    EXPECT_EQ(shellCommandArguments(u"C:\\sdk\\bin\\flutter.bat"_s, {u"pub"_s, u"get"_s}, true),
              u"/d /s /c \"C:\\sdk\\bin\\flutter.bat ^^^\"pub^^^\" ^^^\"get^^^\"\""_s);
    EXPECT_EQ(shellCommandArguments(u"where"_s, {u"flutter"_s}, false),
              u"/d /s /c \"where ^\"flutter^\"\""_s);
    EXPECT_EQ(shellCommandArguments(u"C:\\Program Files\\x.bat"_s, {u"a & b"_s}, false),
              u"/d /s /c \"C:\\Program^ Files\\x.bat ^\"a^ ^&^ b^\"\""_s);
}
