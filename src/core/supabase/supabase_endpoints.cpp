/*
 * Names the Supabase service addresses and checks project references taken from project URLs.
 */
#include "core/supabase/supabase_endpoints.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace pavlune::core {

QString SupabaseEndpoints::managementApiOrigin()
{
    return u"https://api.supabase.com"_s;
}

QString SupabaseEndpoints::projectDomain()
{
    return u"supabase.co"_s;
}

QString SupabaseEndpoints::websiteHost()
{
    return u"supabase.com"_s;
}

std::optional<QString> projectRef(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString host = parsed.isValid() ? parsed.host() : QString();
    // The host must end in ".supabase.co"; the bare domain itself does not qualify.
    if (!host.endsWith(u'.' + SupabaseEndpoints::projectDomain())) {
        return std::nullopt;
    }
    // Only the first label is taken: "abc.supabase.co" gives "abc", and "a.b.supabase.co" gives
    // "a".
    const QString ref = host.section(u'.', 0, 0);
    if (!isValidProjectRef(ref)) {
        return std::nullopt;
    }
    return ref;
}

bool isValidProjectRef(const QString &ref)
{
    // Allows 1 to 63 characters, with no hyphen at either end and lower case only, so "Abc" fails.
    static const QRegularExpression label(u"^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$"_s);
    return label.match(ref).hasMatch();
}

} // namespace pavlune::core
