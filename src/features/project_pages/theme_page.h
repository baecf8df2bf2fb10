#pragma once

// The theme page: the open project's colours. A FlutterFlow export shows its theme file's
// colours mode by mode, sorted into FlutterFlow's colour groups; any other project its
// MaterialApp theme (seed and resulting scheme) and its own colours of lib/theme/app_colors.dart.

#include "features/project_pages/page_kit.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace pavlune::project_pages {

/// The code under a colour card: "#" and six lower-case digits, then " · " and the alpha as a
/// whole percentage when the colour is not opaque.
QString colorCode(std::uint32_t argb);

/// FlutterFlow's colour groups: title and colour names, in order.
struct ColorGroup
{
    QString title;
    QStringList names;
};
const std::vector<ColorGroup> &flutterFlowGroups();

/// One colour: swatch, name (with a small close icon when it can be removed) and code.
class ColorCard : public QWidget
{
    Q_OBJECT

public:
    ColorCard(const QString &name, std::uint32_t argb, std::function<void()> onTap,
              std::function<void()> onRemove);

    const QString &name() const { return m_name; }
    std::uint32_t argb() const { return m_argb; }
    bool removable() const { return bool(m_onRemove); }
    void tap();
    void removeTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_name;
    std::uint32_t m_argb;
    std::function<void()> m_onTap;
    std::function<void()> m_onRemove;
};

class ThemePage : public Surface
{
    Q_OBJECT

public:
    explicit ThemePage(PageServices services, QWidget *parent = nullptr);

    /// The cards shown, in order.
    QList<ColorCard *> cards() const;
    /// The section titles shown, in order (panel titles included, prefixed with "# ").
    QStringList titles() const;

    QCoro::Task<void> addColor();
    QCoro::Task<void> removeColor(QString name);

private:
    void rebuild();
    QCoro::Task<void> pick(std::uint32_t start, std::function<void(std::uint32_t)> then);

    PageServices m_services;
    int m_shownRevision = -1;
    QWidget *m_panels = nullptr;
};

} // namespace pavlune::project_pages
