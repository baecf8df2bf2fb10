#pragma once

#include "ui/look/tesk_colors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace pavlune::ui {

/// A one-line search box with `Icons.search` at its start, in the hint colour. Every edit the
/// user makes is reported (`onChanged` may be empty: the owner may follow `textChanged` itself).
/// The options size it for where it stands; the defaults are the panels' field, 32 high.
class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int fixedHeight = 32;
    static constexpr int iconBox = 30;
    static constexpr int iconSize = 14;
    static constexpr double fontPixels = 12.5;

    struct Options
    {
        int height = fixedHeight;
        /// The room before the text, the magnifier centred in it.
        int iconBox = SearchField::iconBox;
        int iconSize = SearchField::iconSize;
        /// How far right of that centre the magnifier sits.
        int iconShift = 0;
        double fontPixels = SearchField::fontPixels;
    };

    SearchField(const QString &hint, std::function<void(const QString &)> onChanged,
                QWidget *parent = nullptr);
    SearchField(const QString &hint, std::function<void(const QString &)> onChanged,
                Options options, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    /// Where the magnifier is drawn.
    QRect iconRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
};

} // namespace pavlune::ui
