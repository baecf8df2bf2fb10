/*
 * Builds path-string node ids by appending a slot, list index, branch, body, helper or
 * list-operation suffix to the parent id. For example, "Card/child" becomes
 * "Card/child/children.2". className recovers the leading class name by cutting at the first "/".
 */
#include "core/model/node_id.h"

using namespace Qt::StringLiterals;

namespace pavlune::core::node_id {

QString child(QStringView parent, QStringView slot)
{
    return parent + u'/' + slot;
}

QString listElement(QStringView parent, QStringView slot, int index)
{
    return parent + u'/' + slot + u'.' + QString::number(index);
}

QString thenBranch(QStringView parent)
{
    return parent + u"/then"_s;
}

QString elseBranch(QStringView parent)
{
    return parent + u"/else"_s;
}

QString loopBody(QStringView parent)
{
    return parent + u"/body"_s;
}

QString helperTree(QStringView parent)
{
    return parent + u"/helper"_s;
}

QString listOpArgument(QStringView parent, QStringView slot, QStringView op)
{
    return parent + u'/' + slot + u'~' + op;
}

QStringView className(QStringView id)
{
    // An id with no "/" is a root and returns whole; the result is a view into `id`.
    const auto slash = id.indexOf(u'/');
    return slash < 0 ? id : id.first(slash);
}

} // namespace pavlune::core::node_id
