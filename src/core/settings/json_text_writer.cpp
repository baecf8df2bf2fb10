/*
 * Builds indented JSON text by appending to one string as calls arrive. Each begin pushes a Level
 * that counts the entries written in it, and each end pops it. beforeValue puts the comma, line
 * feed and indentation in front of every key or value. A key sets m_afterKey so that its value
 * follows on the same line. Calls must nest properly, and each key must get exactly one value.
 */
#include "core/settings/json_text_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pavlune::core {

void JsonTextWriter::beforeValue()
{
    // The value after a key goes straight after ": ", with no comma or line break.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // A value at the top level gets no separator.
    if (m_levels.isEmpty()) {
        return;
    }
    Level &level = m_levels.last();
    // The count is read before it is raised, so only the second and later entries get a comma. The
    // indentation is two spaces per open level, including the one just entered.
    if (level.count++ > 0) {
        m_text += u',';
    }
    m_text += u'\n' + QString(m_levels.size() * 2, u' ');
}

void JsonTextWriter::beginObject()
{
    beforeValue();
    m_text += u'{';
    m_levels.append(Level{});
}

void JsonTextWriter::beginArray()
{
    beforeValue();
    m_text += u'[';
    m_levels.append(Level{});
}

void JsonTextWriter::close(QChar bracket)
{
    const Level level = m_levels.takeLast();
    // An empty container stays on one line as "[]" or "{}". Otherwise the closing bracket goes on
    // a line of its own at the parent's indentation, since the level has already been popped.
    if (level.count > 0) {
        m_text += u'\n' + QString(m_levels.size() * 2, u' ');
    }
    m_text += bracket;
}

void JsonTextWriter::endObject()
{
    close(u'}');
}

void JsonTextWriter::endArray()
{
    close(u']');
}

void JsonTextWriter::key(const QString &name)
{
    beforeValue();
    m_text += quoted(name) + u": "_s;
    m_afterKey = true;
}

void JsonTextWriter::value(const QString &text)
{
    beforeValue();
    m_text += quoted(text);
}

void JsonTextWriter::value(bool flag)
{
    beforeValue();
    m_text += flag ? u"true"_s : u"false"_s;
}

void JsonTextWriter::value(double number)
{
    beforeValue();
    m_text += JsonTextWriter::number(number);
}

void JsonTextWriter::null()
{
    beforeValue();
    m_text += u"null"_s;
}

QString JsonTextWriter::quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += u"\\\""_s;
            break;
        case '\\':
            out += u"\\\\"_s;
            break;
        case '\n':
            out += u"\\n"_s;
            break;
        case '\r':
            out += u"\\r"_s;
            break;
        case '\t':
            out += u"\\t"_s;
            break;
        case '\b':
            out += u"\\b"_s;
            break;
        case '\f':
            out += u"\\f"_s;
            break;
        default:
            if (c.unicode() < 0x20) {
                out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            } else {
                out += c;
            }
        }
    }
    out += u'"';
    return out;
}

QString JsonTextWriter::number(double value)
{
    if (!std::isfinite(value)) {
        return u"null"_s;
    }
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero and magnitudes from 1e-6 up to, but not including, 1e21 use fixed notation, and the
    // rest scientific. to_chars without a precision gives the shortest text that reads back as the
    // same double.
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    QString out = QString::fromLatin1(buffer, result.ptr - buffer);
    if (plain) {
        // Fixed notation of a whole number has no point, so 240 becomes "240.0", while 0.5 stays
        // "0.5".
        if (!out.contains(u'.')) {
            out += u".0"_s;
        }
        return out;
    }
    // Dart writes the exponent without leading zeros: 1e-7, 1e+21.
    const qsizetype e = out.indexOf(u'e');
    // Skips the "e" and its sign. The loop stops before the last character, so at least one
    // exponent digit stays: "1e-07" becomes "1e-7".
    qsizetype digits = e + 2;
    while (digits < out.size() - 1 && out[digits] == u'0') {
        out.remove(digits, 1);
    }
    return out;
}

QString JsonTextWriter::valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        if (value.toVariant().typeId() == QMetaType::LongLong) {
            return QString::number(value.toInteger());
        }
        return number(value.toDouble());
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null and undefined both fall through to "null".
    return u"null"_s;
}

} // namespace pavlune::core
