/*
 * Builds a span's plain text by appending its own text and then each child's, recursively, into
 * one string.
 */
#include "toolkit/engine/text_span.h"

namespace pavlune::engine {

namespace {

void appendText(const TextSpan &span, QString &out)
{
    out += span.text;
    for (const auto &child : span.children) {
        appendText(child, out);
    }
}

} // namespace

QString TextSpan::plainText() const
{
    QString out;
    appendText(*this, out);
    return out;
}

} // namespace pavlune::engine
