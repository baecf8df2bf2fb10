#pragma once

// Shared pieces of the Supabase tests.

#include "core/supabase/supabase_config.h"
#include "support/files.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace pavlune::core::testing {

// The Dart files of the FlutterFlow-shaped fixture project as the editor holds them: each path
// under `root`, with "\" separators when `backslashes` (a project opened on Windows).
inline ProjectTexts flutterFlowFixture(const QString &root, bool backslashes)
{
    ProjectTexts files;
    const QString base = pavlune::testing::fixturePath(u"supabase/flutterflow");
    QDirIterator it(base, {QStringLiteral("*.dart")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString relative = path.mid(base.size());
        if (backslashes) {
            relative.replace(u'/', u'\\');
        }
        files.emplace_back(root + relative, pavlune::testing::fileText(path));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A parameterised case's `name` as a test name.
struct CaseName
{
    template <typename Info> std::string operator()(const Info &testCase) const
    {
        std::string name = testCase.param.name;
        for (char &c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    }
};

} // namespace pavlune::core::testing
