#pragma once

// The editor's own colours: 23 named colours in a dark and a light set. Every screen reads its
// colours from the set of the look applied to the application (TeskColors::of), never fixed
// values, so that it follows the user's choice of dark or light.

#include <QColor>

#include <array>

class QWidget;

namespace pavlune::ui {

struct TeskColors
{
    QColor background;    // window and dialog background, text of filled buttons, checkbox tick
    QColor surface;       // canvas colour of the palette, title bars
    QColor raised;        // inputs, menus, tooltips, cards, control groups
    QColor divider;       // dividers, bottom borders of panels, input borders
    QColor text;          // body text, background of filled buttons
    QColor textMuted;     // small and label text, section headers, field labels
    QColor hover;         // hover and highlight, overlay of buttons and tabs
    QColor selected;      // background of a selected list row
    QColor strong;        // selected segment and tab, active tool button, disabled filled button
    QColor border;        // outlines of menus, dialogs, tooltips, outlined buttons; scrollbar thumb
    QColor icon;          // default icon colour, text and icon buttons
    QColor hint;          // hint text, icons inside inputs, disabled text, checkbox outline
    QColor canvas;        // background of the canvas
    QColor canvasDots;    // the canvas's dot grid
    QColor textStrong;    // emphasised text, selected tabs, segments and rows
    QColor textSecondary; // secondary text
    QColor textTertiary;  // tertiary text
    QColor accent;        // focused input border, progress, active list dot
    QColor onAccent;      // text and icons on the accent
    QColor dot;           // inactive round list dot
    QColor dotSquare;     // inactive square list dot
    QColor cardBorder;    // border of cards
    QColor codeBackground; // background of code views

    /// One colour of the set by name, for walking all of them in their order.
    struct Field
    {
        const char *name;
        QColor TeskColors::*member;
    };
    static const std::array<Field, 23> &fields();

    /// The two sets; no others exist.
    static const TeskColors &dark();
    static const TeskColors &light();

    /// The set at step t of an animation from this set to `other`. The colours are not blended:
    /// below 0.5 this set, from 0.5 on the other one (this one when there is none), so during a
    /// theme switch the editor's colours change in one step at the half-way point.
    const TeskColors &lerp(const TeskColors *other, double t) const;

    /// The set of the look applied to the application (EditorLook::apply). Every screen lives
    /// under that look, so the widget only names the caller; until the root applies a look the
    /// dark set is answered.
    static const TeskColors &of(const QWidget *widget);

    bool operator==(const TeskColors &other) const = default;
};

} // namespace pavlune::ui
