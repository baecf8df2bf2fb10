#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace pavlune::core {

/// A map from text keys (file paths, node ids) to values that keeps its keys in the order in
/// which they were first inserted. Replacing the value of a present key keeps its place;
/// removing a key closes the gap. Lookups go through a hash index, so a key costs one lookup
/// however many entries the map holds.
template <typename V> class OrderedMap
{
public:
    using Entry = std::pair<QString, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const Entry &entry : entries) {
            insert(entry.first, entry.second);
        }
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    bool contains(const QString &key) const { return m_index.contains(key); }

    /// The value of `key`, or null when the map has none.
    const V *find(const QString &key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_entries[size_t(*it)].second;
    }

    /// Puts `value` under `key`: in the key's place when present, else at the end.
    void insert(const QString &key, V value)
    {
        const auto it = m_index.constFind(key);
        if (it != m_index.cend()) {
            m_entries[size_t(*it)].second = std::move(value);
            return;
        }
        m_index.insert(key, qsizetype(m_entries.size()));
        m_entries.emplace_back(key, std::move(value));
    }

    /// The place of `key` in the order (from 0), or -1 when the map has none.
    qsizetype indexOf(const QString &key) const { return m_index.value(key, -1); }

    /// Puts `value` in place `at` (0 <= at < size()), under the key already there: no lookup,
    /// and a copy of the map keeps sharing its index of keys.
    void replaceAt(qsizetype at, V value) { m_entries[size_t(at)].second = std::move(value); }

    /// Removes `key`; true when it was present.
    bool remove(const QString &key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend()) {
            return false;
        }
        const qsizetype at = *it;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + at);
        for (auto &position : m_index) {
            if (position > at) {
                --position;
            }
        }
        return true;
    }

    /// The keys, in order.
    QStringList keys() const
    {
        QStringList result;
        result.reserve(size());
        for (const Entry &entry : m_entries) {
            result.append(entry.first);
        }
        return result;
    }

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

    /// Equal when both hold the same keys in the same order with equal values.
    friend bool operator==(const OrderedMap &a, const OrderedMap &b)
    {
        return a.m_entries == b.m_entries;
    }

private:
    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // key → position in m_entries
};

} // namespace pavlune::core
