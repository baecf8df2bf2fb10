#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

namespace pavlune::core {

// Writes JSON text with keys in the order they are given, indented by two spaces with line
// feeds, the way the editor's own files are laid out:
//
//   {
//     "key": "value",
//     "list": [],
//     "map": {
//       "a": 1.5
//     }
//   }
//
// Numbers are written as doubles are printed in Dart ("240.0", "0.5", "1e+21"); a value that
// is not finite has no JSON form and is written as null.
class JsonTextWriter
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The key of the next value inside an object.
    void key(const QString &name);

    void value(const QString &text);
    void value(bool flag);
    void value(double number);
    void null();

    const QString &text() const { return m_text; }

    static QString quoted(const QString &text);
    static QString number(double value);

    // A decoded JSON value as Dart shows it in a string: a string as it is, true, false, null,
    // a whole number without a fraction ("7"; Qt decodes 7.0 as the same whole number), any other
    // number as a double is printed, and arrays and objects as compact JSON.
    static QString valueText(const QJsonValue &value);

private:
    void beforeValue();
    void close(QChar bracket);

    struct Level
    {
        int count = 0;
    };
    QString m_text;
    QList<Level> m_levels;
    bool m_afterKey = false;
};

} // namespace pavlune::core
