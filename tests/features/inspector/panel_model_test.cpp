/*
 * Checks buildPanelModel, which gives a widget-free description of the inspector's sections for
 * the selected node. It runs against one page that holds a single instance of many kinds of node.
 * SetUp writes a components file next to the page and opens the page. modelOf selects the first
 * node of a type in pre-order and builds the model, saying whether Row and Column take a spacing
 * argument. Helpers look sections up by title and list their property keys or expression labels,
 * so each test checks which rows land in which section, with their keys and write names.
 */
#include "core/editor/view_commands.h"
#include "core/model/tesk_node.h"
#include "features/inspector/panel_model.h"
#include "support/editor_widget_fixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pavlune;
using inspector::PanelModel;
using inspector::SectionKind;

namespace {

// Each child of the Column covers one rule: a decorated Container, components with named and
// positional parameters, a component without parameters, a ternary and a collection if, event
// arguments, an extra positional argument, and the bare identifier myWidget.
const char *const kPage = R"(import 'package:flutter/material.dart';
import 'card_widget.dart';

class HomePage extends StatelessWidget {
  const HomePage({super.key});

  @override
  Widget build(BuildContext context) {
    return Scaffold(
      body: Column(
        spacing: 8,
        children: [
          Container(decoration: BoxDecoration(color: Colors.blue), child: Text('Oi')),
          CardWidget('a', count: 2),
          PairWidget('x', 'y'),
          EmptyWidget(),
          flag ? Text('then') : Text('else'),
          if (flag) Text('only'),
          ElevatedButton(onPressed: () {}, onLongPress: () {}, child: Text('b')),
          MyTile(onTap: () {}, onChanged: (v) {}, onDoubleTap: () {}, label: 'x'),
          Icon(Icons.star, 'extra'),
          myWidget,
        ],
      ),
    );
  }
}
)";

// CardWidget takes a positional title and a named count that defaults to 1, PairWidget takes two
// positionals, and EmptyWidget takes none. All three live in the file the page imports.
const char *const kComponents = R"(import 'package:flutter/material.dart';

class CardWidget extends StatelessWidget {
  const CardWidget(this.title, {super.key, this.count = 1});
  final String title;
  final int count;

  @override
  Widget build(BuildContext context) => Text(title);
}

class PairWidget extends StatelessWidget {
  const PairWidget(this.first, this.second, {super.key});
  final String first;
  final String second;

  @override
  Widget build(BuildContext context) => Text(first);
}

class EmptyWidget extends StatelessWidget {
  const EmptyWidget({super.key});

  @override
  Widget build(BuildContext context) => const SizedBox();
}
)";

class PanelModelTest : public pavlune::testing::EditorWidgetTest
{
protected:
    void SetUp() override
    {
        // Written before the page opens, so the page's import of card_widget.dart points at a file
        // that exists.
        pavlune::testing::writeFile(temp.filePath(u"project/lib/card_widget.dart"_s),
                                    QByteArray(kComponents));
        openPage(QString::fromUtf8(kPage));
        // A fatal failure here stops SetUp, and gtest then skips the test body.
        ASSERT_TRUE(editor.state().current());
    }

    /// Selects the first node of the shown class whose type is `type` and builds the model.
    PanelModel modelOf(const QString &type, bool flexSpacing = true)
    {
        // Stops at the first match. With no match the earlier selection remains and the EXPECT
        // below reports the type.
        for (const core::TeskNode &node : editor.state().current()->root->descendants()) {
            if (node.type() == type) {
                editor.select(node.id());
                break;
            }
        }
        EXPECT_TRUE(editor.state().selected() && editor.state().selected()->type() == type)
            << type.toStdString();
        // The model is built even after a failed selection, so later checks then see the
        // previously selected node.
        return build(flexSpacing);
    }

    PanelModel build(bool flexSpacing = true)
    {
        // Rebuilt from the editor's current state on each call, so it reflects the latest
        // selection and file text.
        return inspector::buildPanelModel(editor.state(), toolkit::ThemeData::make({}),
                                          flexSpacing);
    }

    // Returns the first section whose title matches exactly, or null. The pointer points into
    // model, which must outlive it.
    static const inspector::SectionModel *section(const PanelModel &model, const QString &title)
    {
        for (const auto &s : model.sections) {
            if (s.title == title) {
                return &s;
            }
        }
        return nullptr;
    }

    static QStringList propKeys(const inspector::SectionModel *s)
    {
        QStringList keys;
        // A null section gives an empty list, so section() can be passed in without a check and a
        // missing section reads as having no keys.
        for (const auto &row : s ? s->props : std::vector<inspector::PropRowModel>{}) {
            keys.append(row.prop->key());
        }
        return keys;
    }

    static QStringList exprLabels(const inspector::SectionModel *s)
    {
        QStringList labels;
        for (const auto &row : s ? s->exprs : std::vector<inspector::ExprRowModel>{}) {
            labels.append(row.label);
        }
        return labels;
    }
};

TEST_F(PanelModelTest, NoSelectionBuildsNothing)
{
    editor.select(std::nullopt);
    const PanelModel model = build();
    EXPECT_EQ(model.node, nullptr);
    EXPECT_TRUE(model.sections.empty());
}

TEST_F(PanelModelTest, RowAndColumnSpacingFollowTheSdk)
{
    // With flexSpacing set, spacing is a typed Layout property and nothing is left over for Outras
    // propriedades.
    const PanelModel newer = modelOf(u"Column"_s, true);
    EXPECT_TRUE(propKeys(section(newer, u"Layout"_s)).contains(u"spacing"_s));
    EXPECT_EQ(section(newer, u"Outras propriedades"_s), nullptr);

    // Without flex spacing, the Column's spacing: 8 drops to an expression row of Outras
    // propriedades that shows the source 8.
    const PanelModel older = modelOf(u"Column"_s, false);
    EXPECT_FALSE(propKeys(section(older, u"Layout"_s)).contains(u"spacing"_s));
    const auto *others = section(older, u"Outras propriedades"_s);
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(exprLabels(others), QStringList{u"spacing"_s});
    EXPECT_EQ(others->exprs[0].source, u"8"_s);
    // Leftover rows are keyed as the node id, then ':other:', then the argument name.
    EXPECT_EQ(others->exprs[0].key, editor.state().selectedId.value() + u":other:spacing"_s);
    EXPECT_FALSE(others->initiallyOpen) << "closed for a type of the catalogue";
}

TEST_F(PanelModelTest, ContainerColourLivesInItsDecoration)
{
    const PanelModel model = modelOf(u"Container"_s);
    const auto *style = section(model, u"Estilo"_s);
    ASSERT_NE(style, nullptr);
    // The colour row comes first in Estilo. It reads the BoxDecoration's color, Colors.blue, and
    // its write name is color.
    const auto &color = style->props.at(0);
    EXPECT_EQ(color.prop->name, u"color"_s);
    EXPECT_EQ(color.value.expr->sourceText(), u"Colors.blue"_s);
    EXPECT_EQ(color.writeName, u"color"_s);
    // Each argument appears in one place only, so the decoration is not listed among the
    // leftovers.
    EXPECT_EQ(section(model, u"Outras propriedades"_s), nullptr)
        << "neither decoration nor color is listed again";
    EXPECT_EQ(model.title, u"Container"_s);
    // The subtitle names the class that holds the node.
    EXPECT_EQ(model.subtitle, u"HomePage"_s);
    EXPECT_TRUE(model.hasParent);
}

TEST_F(PanelModelTest, TextIsWrittenUnderItsPosition)
{
    const PanelModel model = modelOf(u"Text"_s);
    const auto *text = section(model, u"Texto"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->props.at(0).prop->label, u"Texto"_s);
    // The Text's string is its first positional argument, so it is written under #0 and keyed as
    // the id plus ':#0'.
    EXPECT_EQ(text->props.at(0).writeName, u"#0"_s);
    EXPECT_EQ(text->props.at(0).key, editor.state().selectedId.value() + u":#0"_s);
    EXPECT_EQ(section(model, u"Outras propriedades"_s), nullptr);
}

TEST_F(PanelModelTest, ComponentParametersAreExpressionRows)
{
    const PanelModel card = modelOf(u"CardWidget"_s);
    const auto *params = section(card, u"Parâmetros do componente"_s);
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->exprs.size(), 2u);
    EXPECT_EQ(params->exprs[0].label, u"title"_s);
    // title is positional and is written under #0. count is named, keeps its name, and reports the
    // constructor default 1 next to its source 2.
    EXPECT_EQ(params->exprs[0].writeKey, u"#0"_s);
    EXPECT_EQ(params->exprs[0].source, u"'a'"_s);
    EXPECT_EQ(params->exprs[1].label, u"count"_s);
    EXPECT_EQ(params->exprs[1].writeKey, u"count"_s);
    EXPECT_EQ(params->exprs[1].source, u"2"_s);
    EXPECT_EQ(params->exprs[1].defaultSource, u"1"_s);
    // Only the positional title without a default is required.
    EXPECT_TRUE(params->exprs[0].required);
    EXPECT_FALSE(params->exprs[1].required);
    // Parameter rows use ':param:' in their keys.
    EXPECT_EQ(params->exprs[1].key, editor.state().selectedId.value() + u":param:count"_s);
    EXPECT_EQ(section(card, u"Outras propriedades"_s), nullptr);
    EXPECT_NE(section(card, u"Ações"_s), nullptr);

    const PanelModel pair = modelOf(u"PairWidget"_s);
    const auto *pairParams = section(pair, u"Parâmetros do componente"_s);
    ASSERT_NE(pairParams, nullptr);
    ASSERT_EQ(pairParams->exprs.size(), 2u);
    // PairWidget's second positional is written under #1, since positions count from zero.
    EXPECT_EQ(pairParams->exprs[1].writeKey, u"#1"_s);
    EXPECT_EQ(pairParams->exprs[1].source, u"'y'"_s);

    const PanelModel empty = modelOf(u"EmptyWidget"_s);
    const auto *none = section(empty, u"Parâmetros do componente"_s);
    ASSERT_NE(none, nullptr) << "shown even without parameters";
    EXPECT_TRUE(none->exprs.empty());
    EXPECT_EQ(section(empty, u"Outras propriedades"_s), nullptr);
}

TEST_F(PanelModelTest, ConditionalsShowTheirConditionAndCode)
{
    // A ternary node has the type ?: and a collection if has the type if.
    const PanelModel ternary = modelOf(u"?:"_s);
    EXPECT_EQ(inspector::sectionTitles(ternary), (QStringList{u"Condição"_s, u"Código"_s}));
    EXPECT_EQ(ternary.sections[0].help,
              u"Verdadeira: mostra \"então\"; falsa: mostra \"senão\"."_s);
    EXPECT_FALSE(ternary.sections[1].initiallyOpen);
    // The code section's key puts the prefix before the id, unlike row keys.
    EXPECT_EQ(ternary.sections[1].key, u"code-section:"_s + editor.state().selectedId.value());
    // The title is built from the node's condition, flag here.
    EXPECT_EQ(ternary.title, u"Se flag ?"_s);

    const PanelModel collectionIf = modelOf(u"if"_s);
    ASSERT_FALSE(collectionIf.sections.empty());
    EXPECT_EQ(collectionIf.sections[0].help,
              u"Mostra o widget de \"então\" só quando a condição é verdadeira."_s);
}

TEST_F(PanelModelTest, EventArgumentsAreLeftOutAndPositionalsNamed)
{
    const PanelModel button = modelOf(u"ElevatedButton"_s);
    // None of the button's arguments reaches Outras propriedades.
    EXPECT_EQ(section(button, u"Outras propriedades"_s), nullptr);

    const PanelModel tile = modelOf(u"MyTile"_s);
    const auto *others = section(tile, u"Outras propriedades"_s);
    ASSERT_NE(others, nullptr);
    // MyTile's three callbacks are left out, so only label remains.
    EXPECT_EQ(exprLabels(others), QStringList{u"label"_s});
    EXPECT_TRUE(others->initiallyOpen) << "open for a type outside the catalogue";

    const PanelModel icon = modelOf(u"Icon"_s);
    const auto *iconOthers = section(icon, u"Outras propriedades"_s);
    ASSERT_NE(iconOthers, nullptr);
    // The Icon's second positional, 'extra', has no typed row, so it is labelled by its zero-based
    // position 1 and written under #1.
    EXPECT_EQ(exprLabels(iconOthers), QStringList{u"posicional 1"_s});
    EXPECT_EQ(iconOthers->exprs[0].writeKey, u"#1"_s);
}

TEST_F(PanelModelTest, OpaqueNodeShowsOnlyTheBareCodeEditor)
{
    const core::TeskNode *opaque = nullptr;
    // There is no break, so this keeps the last opaque node in pre-order.
    for (const core::TeskNode &node : editor.state().current()->root->descendants()) {
        if (node.kind() == core::TeskNodeKind::opaque) {
            opaque = &node;
        }
    }
    ASSERT_NE(opaque, nullptr);
    editor.select(opaque->id());
    const PanelModel model = build();
    ASSERT_EQ(model.sections.size(), 1u);
    // An opaque node gets a single section, the bare code editor, with no property sections.
    EXPECT_EQ(model.sections[0].kind, SectionKind::bareCode);
    EXPECT_EQ(model.title, u"</> código"_s);
}

TEST_F(PanelModelTest, RootsEndWithPageLoadAndShortcuts)
{
    // Using the class name as the id selects the class root, which has no parent.
    editor.select(u"HomePage"_s);
    const PanelModel page = build();
    EXPECT_FALSE(page.hasParent);
    const QStringList titles = inspector::sectionTitles(page);
    ASSERT_GE(titles.size(), 2);
    // mid(size - 2) takes the last two titles.
    EXPECT_EQ(titles.mid(titles.size() - 2),
              (QStringList{u"Ao carregar a página"_s, u"Atalhos de teclado da página"_s}));

    // Opening the component class gives the root of a component, whose load section has a
    // component title while the shortcuts title stays the same.
    editor.view().openClass(u"CardWidget"_s);
    const QStringList component = inspector::sectionTitles(build());
    EXPECT_EQ(component.mid(component.size() - 2),
              (QStringList{u"Ao carregar o componente"_s, u"Atalhos de teclado da página"_s}));

    editor.view().openClass(u"HomePage"_s);
    // A child node does not end with either root section.
    const QStringList child = inspector::sectionTitles(modelOf(u"Column"_s));
    EXPECT_FALSE(child.contains(u"Ao carregar a página"_s));
    EXPECT_FALSE(child.contains(u"Atalhos de teclado da página"_s));
}

TEST_F(PanelModelTest, SyntaxProblemsDisableTheBody)
{
    EXPECT_FALSE(modelOf(u"Column"_s).disabled);
    // The appended class { leaves the file unparsable. Reopening and reselecting the page builds a
    // model whose disabled flag is set.
    editor.view().setFileText(pagePath, pageText() + u"\nclass {"_s);
    editor.view().openClass(u"HomePage"_s);
    editor.select(u"HomePage"_s);
    EXPECT_TRUE(build().disabled);
}

} // namespace
