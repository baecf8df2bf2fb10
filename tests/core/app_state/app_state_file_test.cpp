/*
 * Tests how AppStateFile reads a Dart app-state class and how it edits one. Most tests compare
 * whole output texts with hand-written expectations. Reading cases parse a text and check the
 * class name, the storage object and each variable's name, type, initializer, persisted flag and
 * initializer span. Editing cases call add, setDefault or remove on a parsed file, compare the
 * returned text, and often parse that text again to check the variable list. The edits return new
 * text and leave the parsed file's source as it was, so one parsed file serves several edits; many
 * cases also run through crlf to check that line endings are kept.
 */
#include "core/app_state/app_state_exception.h"
#include "core/app_state/app_state_file.h"

#include "core/app_state/codec_test_texts.h"
#include "support/files.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace pavlune::core;
using namespace pavlune::core::codec_tests;
using namespace pavlune::testing;
using namespace Qt::StringLiterals;

namespace {

// Reads a test text by name from the app_state subfolder of the test fixtures, for example
// ff_app_state.dart, which several tests below share.
QString fixture(const QString &name)
{
    return fixtureText(u"app_state/"_s + name);
}

// Unwraps parse for texts a test knows hold an app-state class. A throw inside a TEST body is
// reported by gtest as a failure of that test, so a case whose text does not parse fails plainly
// instead of reading an empty optional.
AppStateFile parsed(const QString &text)
{
    // parse returns an empty optional when the text has no class named exactly AppState or
    // FFAppState, as NotAnAppStateFile shows.
    std::optional<AppStateFile> file = AppStateFile::parse(text);
    if (!file) {
        throw std::runtime_error("no app-state class in the test text");
    }
    return *file;
}

// ---- Reading -------------------------------------------------------------------------------

struct ExpectedVar
{
    QString name;
    QString type;
    // The initializer source exactly as written after the equals sign, line breaks and inner
    // spacing included; empty for a field declared without one.
    QString initializer;
    // In the cases below a variable counts as persisted when its key 'ff_<name>' appears in quotes
    // anywhere in the text, even inside a comment; the same key without quotes does not count.
    bool persisted;
};

// The second case lists shapes that yield no variable: a field with no getter, a static field,
// untyped var or final fields, and a field without the leading underscore. The third case shows
// that with two matching classes the later one is read.
TEST(AppStateFileParse, Variables)
{
    struct Case
    {
        const char *what;
        QString text;
        QString className;
        std::vector<ExpectedVar> vars;
        // The name of the object the class saves with, or nullopt when it uses none; in the fourth
        // case secureStorage is reported although prefs is also called, so secure storage is
        // preferred.
        std::optional<QString> storage;
    } const cases[] = {
        {"field with getter",
         uR"(class AppState {
  String _title = 'x';
  String get title => _title;
})"_s,
         u"AppState"_s,
         {{u"title"_s, u"String"_s, u"'x'"_s, false}},
         std::nullopt},
        {"field without getter, static field, untyped fields, field without underscore",
         uR"(class AppState {
  String _title = 'x';
  static int _count = 0;
  int get count => _count;
  var _a = 1;
  final _b = 2;
  int get a => _a;
  int get b => _b;
  late SharedPreferences prefs;
  SharedPreferences get prefsGetter => prefs;
})"_s,
         u"AppState"_s,
         {},
         std::nullopt},
        {"the class declared last wins",
         uR"(class AppState {
  int _a = 1;
  int get a => _a;
}
class FFAppState {
  List<String> _tags = const ['x', 'y'];
  List<String> get tags => _tags;
})"_s,
         u"FFAppState"_s,
         {{u"tags"_s, u"List<String>"_s, u"const ['x', 'y']"_s, false}},
         std::nullopt},
        {"persisted by the key anywhere, even in a comment; secure storage wins over prefs",
         uR"(// keeps 'ff_title' across starts
class FFAppState {
  late FlutterSecureStorage secureStorage;
  String _title = '';
  String get title => _title;
  int _n = 0;
  int get n => _n;
  void f() { secureStorage.delete(key: 'x'); prefs.clear(); }
})"_s,
         u"FFAppState"_s,
         {{u"title"_s, u"String"_s, u"''"_s, true}, {u"n"_s, u"int"_s, u"0"_s, false}},
         u"secureStorage"_s},
        {"a key without its quotes does not persist; prefs storage",
         uR"(class AppState {
  bool _on = false;
  bool get on => _on;
  set on(bool v) { prefs.setBool(ff_on, v); }
})"_s,
         u"AppState"_s,
         {{u"on"_s, u"bool"_s, u"false"_s, false}},
         u"prefs"_s},
        {"several variables in one declaration, one without initializer, types as written",
         uR"(class AppState {
  late Map<String,  int>? _a = {
    'k': 1,
  }, _b;
  Map<String,  int>? get a => _a;
  Map<String,  int>? get b => _b;
  late int _n;
  int get n => _n;
})"_s,
         u"AppState"_s,
         {{u"a"_s, u"Map<String,  int>?"_s, u"{\n    'k': 1,\n  }"_s, false},
          {u"b"_s, u"Map<String,  int>?"_s, QString(), false},
          {u"n"_s, u"int"_s, QString(), false}},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const AppStateFile file = parsed(c.text);
        // source() must give back the text exactly as passed in, so edits can be compared against
        // it character for character.
        EXPECT_EQ(file.source(), c.text);
        EXPECT_EQ(file.className(), c.className);
        EXPECT_EQ(file.storage(), c.storage);
        // ASSERT rather than EXPECT because the loop below indexes file.vars() by the expected
        // count, and a shorter list would be read out of range.
        ASSERT_EQ(file.vars().size(), c.vars.size());
        for (std::size_t i = 0; i < c.vars.size(); ++i) {
            const AppStateVar &var = file.vars()[i];
            EXPECT_EQ(var.name, c.vars[i].name);
            EXPECT_EQ(var.type, c.vars[i].type);
            EXPECT_EQ(var.initializer, c.vars[i].initializer);
            EXPECT_EQ(var.persisted, c.vars[i].persisted) << var.name.toStdString();
            // An empty expected initializer marks a field with none, such as _b and _n in the last
            // case, which must then carry no span. Otherwise the span is an offset range into the
            // original text, checked by cutting it out with of().
            if (c.vars[i].initializer.isEmpty()) {
                EXPECT_FALSE(var.initializerSpan);
            } else {
                ASSERT_TRUE(var.initializerSpan);
                EXPECT_EQ(var.initializerSpan->of(c.text), var.initializer);
            }
        }
    }
}

// Neither an empty text nor a text without a class counts, nor a class whose name only begins with
// AppState, nor a mixin named AppState: the declaration must be a class with the exact name.
TEST(AppStateFileParse, NotAnAppStateFile)
{
    const QString texts[] = {
        QString(),
        u"import 'package:flutter/material.dart';\n\nvoid main() {}\n"_s,
        u"class AppStates {\n  int _a = 0;\n  int get a => _a;\n}\n"_s,
        u"mixin AppState {}\n"_s,
    };
    for (const QString &text : texts) {
        EXPECT_FALSE(AppStateFile::parse(text)) << text.toStdString();
    }
}

TEST(AppStateFileParse, FlutterFlowFixture)
{
    const QString text = fixture(u"ff_app_state.dart"_s);
    ASSERT_FALSE(text.isEmpty());
    const AppStateFile file = parsed(text);
    EXPECT_EQ(file.className(), u"FFAppState"_s);
    // The fixture saves with prefs, so variables whose quoted key appears in it read as persisted
    // and the rest do not.
    EXPECT_EQ(file.storage(), u"prefs"_s);
    const std::vector<ExpectedVar> expected = {
        {u"userName"_s, u"String"_s, u"'Ana'"_s, true},
        {u"count"_s, u"int"_s, u"0"_s, false},
        {u"favorites"_s, u"List<String>"_s, u"[]"_s, true},
        {u"draft"_s, u"OrderStruct"_s, u"OrderStruct()"_s, false},
    };
    ASSERT_EQ(file.vars().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(file.vars()[i].name, expected[i].name);
        EXPECT_EQ(file.vars()[i].type, expected[i].type);
        EXPECT_EQ(file.vars()[i].initializer, expected[i].initializer);
        EXPECT_EQ(file.vars()[i].persisted, expected[i].persisted);
    }
    // byName returns a pointer into vars() itself, compared here by address. It matches names
    // case-sensitively and gives nullptr when nothing matches.
    EXPECT_EQ(file.byName(u"count"), &file.vars()[1]);
    EXPECT_EQ(file.byName(u"Count"), nullptr);
    // isList holds for the List<String> variable and not for the struct-typed one.
    EXPECT_TRUE(file.vars()[2].isList());
    EXPECT_FALSE(file.vars()[3].isList());
}

// In these cases defaultFor gives a literal for the four scalar types, [] for any List including a
// nullable one, a black Color for Color, and null for everything else, the empty type included.
// canPersist accepts the four scalar types and List<String> alone, so List<int>, List<String>? and
// Color have a default but cannot be stored.
TEST(AppStateFile, DefaultsAndStorableTypes)
{
    struct Case
    {
        QString type;
        QString initializer;
        bool storable;
    } const cases[] = {
        {u"String"_s, u"''"_s, true},
        {u"bool"_s, u"false"_s, true},
        {u"int"_s, u"0"_s, true},
        {u"double"_s, u"0.0"_s, true},
        {u"List<String>"_s, u"[]"_s, true},
        {u"List<int>"_s, u"[]"_s, false},
        {u"List<String>?"_s, u"[]"_s, false},
        {u"Color"_s, u"Color(0xFF000000)"_s, false},
        {u"String?"_s, u"null"_s, false},
        {u"Map<String, int>"_s, u"null"_s, false},
        {u"DateTime"_s, u"null"_s, false},
        {QString(), u"null"_s, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(defaultFor(c.type), c.initializer) << c.type.toStdString();
        EXPECT_EQ(AppStateFile::canPersist(c.type), c.storable) << c.type.toStdString();
    }
}

// ---- Adding --------------------------------------------------------------------------------

struct AddCase
{
    const char *what;
    QString text;
    QString name;
    QString type;
    QString initial;
    // A request to save the variable. The cases show add honours it only when the class has a
    // storage object and canPersist accepts the type; otherwise the members come out as for an
    // unsaved variable.
    bool persist;
    // The whole text add must return, compared exactly, whitespace included.
    QString expected;
};

// A prefs-backed FlutterFlow-shaped class with a load method, shared by three add cases so that
// only the added type differs between them.
const QString prefsFile = uR"(class FFAppState extends ChangeNotifier {
  Future initializePersistedState() async {
    prefs = await SharedPreferences.getInstance();
  }

  late SharedPreferences prefs;
  void clear() => prefs.clear();
}
)"_s;

// Shared by WritesTheMembers and KeepsCrLfLineEndings. New members follow the class's last member
// after one blank line: a private field with its initializer, a getter and a setter. A saved
// variable adds a save call under 'ff_<name>' to the setter and an awaited _safeInitAsync load
// block as the last statement of initializePersistedState. List types also get addTo and
// removeFrom helpers that take the element type. The one-line cases show that a space before a
// closing brace stays ahead of the inserted line break.
std::vector<AddCase> addCases()
{
    return {
        {"a string in a plain file", uR"(class AppState extends ChangeNotifier {
  void update(VoidCallback change) {}
}
)"_s,
         u"title"_s, u"String"_s, u"'Olá'"_s, false, uR"(class AppState extends ChangeNotifier {
  void update(VoidCallback change) {}

  String _title = 'Olá';
  String get title => _title;
  set title(String value) {
    _title = value;
  }
}
)"_s},
        {"a persisted string list with its helpers and load statement", prefsFile, u"tags"_s,
         u"List<String>"_s, u"[]"_s, true, uR"(class FFAppState extends ChangeNotifier {
  Future initializePersistedState() async {
    prefs = await SharedPreferences.getInstance();
    await _safeInitAsync(() async {
      _tags = await prefs.getStringList('ff_tags') ?? _tags;
    });
  }

  late SharedPreferences prefs;
  void clear() => prefs.clear();

  List<String> _tags = [];
  List<String> get tags => _tags;
  set tags(List<String> value) {
    _tags = value;
    prefs.setStringList('ff_tags', value);
  }

  void addToTags(String value) {
    tags.add(value);
    prefs.setStringList('ff_tags', _tags);
  }

  void removeFromTags(String value) {
    tags.remove(value);
    prefs.setStringList('ff_tags', _tags);
  }
}
)"_s},
        {"a colour cannot be stored: no storage line, no load statement", prefsFile, u"brand"_s,
         u"Color"_s, u"Color(0xFF000000)"_s, true, uR"(class FFAppState extends ChangeNotifier {
  Future initializePersistedState() async {
    prefs = await SharedPreferences.getInstance();
  }

  late SharedPreferences prefs;
  void clear() => prefs.clear();

  Color _brand = Color(0xFF000000);
  Color get brand => _brand;
  set brand(Color value) {
    _brand = value;
  }
}
)"_s},
        {"an int list is never stored; its helpers take an int", prefsFile, u"scores"_s,
         u"List<int>"_s, u"[1, 2]"_s, true, uR"(class FFAppState extends ChangeNotifier {
  Future initializePersistedState() async {
    prefs = await SharedPreferences.getInstance();
  }

  late SharedPreferences prefs;
  void clear() => prefs.clear();

  List<int> _scores = [1, 2];
  List<int> get scores => _scores;
  set scores(List<int> value) {
    _scores = value;
  }

  void addToScores(int value) {
    scores.add(value);
  }

  void removeFromScores(int value) {
    scores.remove(value);
  }
}
)"_s},
        {"secure storage: a persisted bool", uR"(class FFAppState {
  Future initializePersistedState() async {
    secureStorage = FlutterSecureStorage();
  }
  late FlutterSecureStorage secureStorage;
  void f() => secureStorage.deleteAll();
}
)"_s,
         u"dark"_s, u"bool"_s, u"false"_s, true, uR"(class FFAppState {
  Future initializePersistedState() async {
    secureStorage = FlutterSecureStorage();
    await _safeInitAsync(() async {
      _dark = await secureStorage.getBool('ff_dark') ?? _dark;
    });
  }
  late FlutterSecureStorage secureStorage;
  void f() => secureStorage.deleteAll();

  bool _dark = false;
  bool get dark => _dark;
  set dark(bool value) {
    _dark = value;
    secureStorage.setBool('ff_dark', value);
  }
}
)"_s},
        {"without a storage object, persist is ignored", u"class AppState {\n}\n"_s, u"n"_s,
         u"double"_s, u"1.5"_s, true, uR"(class AppState {

  double _n = 1.5;
  double get n => _n;
  set n(double value) {
    _n = value;
  }
}
)"_s},
        {"stored without initializePersistedState: saving setter, nothing loads it",
         uR"(class FFAppState {
  late SharedPreferences prefs;
  void clear() => prefs.clear();
}
)"_s,
         u"n"_s, u"int"_s, u"7"_s, true, uR"(class FFAppState {
  late SharedPreferences prefs;
  void clear() => prefs.clear();

  int _n = 7;
  int get n => _n;
  set n(int value) {
    _n = value;
    prefs.setInt('ff_n', value);
  }
}
)"_s},
        {"a load method on one line gets the statement as its last one", uR"(class FFAppState {
  Future initializePersistedState() async { prefs = await SharedPreferences.getInstance(); }
  late SharedPreferences prefs;
  void clear() => prefs.clear();
}
)"_s,
         u"s"_s, u"String"_s, u"''"_s, true, uR"(class FFAppState {
  Future initializePersistedState() async { prefs = await SharedPreferences.getInstance(); 
    await _safeInitAsync(() async {
      _s = await prefs.getString('ff_s') ?? _s;
    });
  }
  late SharedPreferences prefs;
  void clear() => prefs.clear();

  String _s = '';
  String get s => _s;
  set s(String value) {
    _s = value;
    prefs.setString('ff_s', value);
  }
}
)"_s},
        {"a class closed on the line of its last member",
         u"class AppState { int _a = 0; int get a => _a; }"_s, u"b"_s, u"bool"_s, u"true"_s, false,
         uR"(class AppState { int _a = 0; int get a => _a; 
  bool _b = true;
  bool get b => _b;
  set b(bool value) {
    _b = value;
  }
})"_s},
    };
}

// Besides the exact text, the result must parse again with one more variable, placed last and
// holding the initializer as passed, so add's output agrees with parse's rules.
TEST(AppStateFileAdd, WritesTheMembers)
{
    for (const AddCase &c : addCases()) {
        SCOPED_TRACE(c.what);
        const AppStateFile file = parsed(c.text);
        const QString result = file.add(c.name, c.type, c.initial, c.persist);
        EXPECT_EQ(result, c.expected);
        // The new text reads back with the new variable last.
        const AppStateFile again = parsed(result);
        ASSERT_EQ(again.vars().size(), file.vars().size() + 1);
        EXPECT_EQ(again.vars().back().name, c.name);
        EXPECT_EQ(again.vars().back().initializer, c.initial);
    }
}

// The output must equal the expected text run through crlf, so every line break add writes follows
// the input's CRLF convention rather than a fixed LF.
TEST(AppStateFileAdd, KeepsCrLfLineEndings)
{
    for (const AddCase &c : addCases()) {
        if (!c.text.contains(u'\n')) {
            continue; // a one-line text has no line ending of its own to keep
        }
        SCOPED_TRACE(c.what);
        const QString result = parsed(crlf(c.text)).add(c.name, c.type, c.initial, c.persist);
        EXPECT_EQ(result, crlf(c.expected));
    }
}

// Names already used by the fixture's variables are refused with AppStateException; its message()
// and its what(), read as UTF-8, carry the same text.
TEST(AppStateFileAdd, RefusesATakenName)
{
    const QString text = fixture(u"ff_app_state.dart"_s);
    const AppStateFile file = parsed(text);
    for (const QString &name : {u"count"_s, u"userName"_s, u"favorites"_s}) {
        try {
            (void)file.add(name, u"int"_s, u"0"_s, false);
            ADD_FAILURE() << "no refusal for " << name.toStdString();
        } catch (const AppStateException &e) {
            EXPECT_EQ(e.message(), u"Já existe uma variável \""_s + name + u"\"."_s);
            EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
        }
    }
    // A name that differs in case is another variable.
    EXPECT_NO_THROW((void)file.add(u"Count"_s, u"int"_s, u"0"_s, false));
    // Neither the refused adds nor the accepted one changed the parsed file, because add returns a
    // new text instead of editing the file in place.
    EXPECT_EQ(file.source(), text);
}

// The int variable is saved, since the fixture has prefs and canPersist accepts int. The expected
// text is the fixture with two pieces inserted: the members after the end of the class's last
// method, and the load block after the fixture's last existing load block.
TEST(AppStateFileAdd, FlutterFlowFixture)
{
    const QString text = fixture(u"ff_app_state.dart"_s);
    const AppStateFile file = parsed(text);
    const QString result = file.add(u"level"_s, u"int"_s, u"1"_s, true);

    // The last existing load block uses the synchronous _safeInit form; the new block uses the
    // awaited _safeInitAsync form, as in addCases.
    const QString loadAnchor =
        u"      _favorites = prefs.getStringList('ff_favorites') ?? _favorites;\n    });\n"_s;
    const QString load = uR"(    await _safeInitAsync(() async {
      _level = await prefs.getInt('ff_level') ?? _level;
    });
)"_s;
    const QString classEnd = u"    updateFn(_draft);\n  }\n"_s;
    const QString members = uR"(
  int _level = 1;
  int get level => _level;
  set level(int value) {
    _level = value;
    prefs.setInt('ff_level', value);
  }
)"_s;
    // Each indexOf runs on the text as it stands at that moment, so each insertion point is found
    // after the earlier insertion has already shifted the text.
    QString expected = text;
    expected.insert(expected.indexOf(classEnd) + classEnd.size(), members);
    expected.insert(expected.indexOf(loadAnchor) + loadAnchor.size(), load);
    EXPECT_EQ(result, expected);
}

// ---- Changing a default --------------------------------------------------------------------

TEST(AppStateFileSetDefault, ReplacesTheInitializer)
{
    // setDefault puts the new initializer on one line in place of the old one. It also rewrites
    // the first statement of the matching delete method that resets the field written exactly as
    // `_n = <old>;`, even inside a nested block. Comments, later repeats and differently spaced
    // assignments keep the old value. A field without an initializer, or a name with no variable,
    // returns the text unchanged.
    struct Case
    {
        const char *what;
        QString text;
        QString name;
        QString initial;
        QString expected;
    } const cases[] = {
        {"a plain field", u"class AppState {\n  String _t = 'a';\n  String get t => _t;\n}\n"_s,
         u"t"_s, u"'b c'"_s,
         u"class AppState {\n  String _t = 'b c';\n  String get t => _t;\n}\n"_s},
        {"a multi-line initializer becomes one line",
         u"class AppState {\n  List<int> _l = [\n    1,\n    2,\n  ];\n  List<int> get l => _l;\n}\n"_s,
         u"l"_s, u"[]"_s,
         u"class AppState {\n  List<int> _l = [];\n  List<int> get l => _l;\n}\n"_s},
        {"the reset in the delete method follows", uR"(class AppState {
  int _n = 3;
  int get n => _n;
  void deleteN() {
    _n = 3;
    _n = 3;
  }
})"_s,
         u"n"_s, u"5"_s, uR"(class AppState {
  int _n = 5;
  int get n => _n;
  void deleteN() {
    _n = 5;
    _n = 3;
  }
})"_s},
        {"comments of the delete method are left alone", uR"(class AppState {
  int _n = 3;
  int get n => _n;
  /// Back to _n = 3; the start.
  void deleteN() {
    // _n = 3;
    _n = 3;
    _n = 3;
  }
})"_s,
         u"n"_s, u"5"_s, uR"(class AppState {
  int _n = 5;
  int get n => _n;
  /// Back to _n = 3; the start.
  void deleteN() {
    // _n = 3;
    _n = 5;
    _n = 3;
  }
})"_s},
        {"a reset nested in a block of the delete method",
         u"class AppState {\n  int _n = 3;\n  int get n => _n;\n  void deleteN() {\n    if (a) {\n      _n = 3;\n    }\n  }\n}\n"_s,
         u"n"_s, u"5"_s,
         u"class AppState {\n  int _n = 5;\n  int get n => _n;\n  void deleteN() {\n    if (a) {\n      _n = 5;\n    }\n  }\n}\n"_s},
        {"an assignment with other spacing in the delete method stays", uR"(class AppState {
  int _n = 3;
  int get n => _n;
  void deleteN() {
    _n=3;
  }
})"_s,
         u"n"_s, u"5"_s, uR"(class AppState {
  int _n = 5;
  int get n => _n;
  void deleteN() {
    _n=3;
  }
})"_s},
        {"a field without initializer is left alone",
         u"class AppState {\n  late int _n;\n  int get n => _n;\n}\n"_s, u"n"_s, u"1"_s,
         u"class AppState {\n  late int _n;\n  int get n => _n;\n}\n"_s},
        {"an unknown name changes nothing",
         u"class AppState {\n  int _n = 0;\n  int get n => _n;\n}\n"_s, u"m"_s, u"1"_s,
         u"class AppState {\n  int _n = 0;\n  int get n => _n;\n}\n"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parsed(c.text).setDefault(c.name, c.initial), c.expected);
        // Each case is checked again through crlf, so a multi-line initializer that collapses to
        // one line still leaves CRLF breaks elsewhere.
        EXPECT_EQ(parsed(crlf(c.text)).setDefault(c.name, c.initial), crlf(c.expected));
    }
}

// ---- Removing ------------------------------------------------------------------------------

TEST(AppStateFileRemove, TakesEveryMemberAsWholeLines)
{
    // remove takes out every member named after the variable, in whole lines where a line holds
    // nothing else, together with its documentation comments, annotations and one following blank
    // line. This covers the field, getter, setter, the list helpers and the delete method. Similar
    // names such as countLimit and counter stay. In initializePersistedState the load blocks for
    // the variable's key go, in both the _safeInit and _safeInitAsync forms, and so does a
    // statement that assigns its field. When other code shares a line with a member, only the
    // member goes, and the expected texts fix exactly which spaces remain.
    struct Case
    {
        const char *what;
        QString text;
        QString name;
        QString expected;
    } const cases[] = {
        {"all member names, documentation comments and one blank line after each",
         uR"(class AppState {
  int _countLimit = 9;
  int get countLimit => _countLimit;
  int get counter => 1;

  /// The count.
  @observable
  int _count = 0;
  int get count => _count;
  set count(int value) {
    _count = value;
  }

  void addToCount(int v) {}

  void removeFromCount(int v) {}

  void removeAtIndexFromCount(int i) {}

  void updateCountAtIndex(int i, int Function(int) f) {}

  void insertAtIndexInCount(int i, int v) {}

  /// Forgets the count.
  void deleteCount() {}

  void keep() {}
}
)"_s,
         u"count"_s, uR"(class AppState {
  int _countLimit = 9;
  int get countLimit => _countLimit;
  int get counter => 1;

  void keep() {}
}
)"_s},
        {"the load statements of initializePersistedState go with the variable",
         uR"(class FFAppState {
  Future initializePersistedState() async {
    prefs = await SharedPreferences.getInstance();
    _safeInit(() {
      _name = prefs.getString('ff_name') ?? _name;
    });
    await _safeInitAsync(() async {
      _nameList = await prefs.getStringList('ff_nameList') ?? _nameList;
    });
    if (reset) _name= '';
  }

  late SharedPreferences prefs;

  String _name = '';
  String get name => _name;
  set name(String value) {
    _name = value;
    prefs.setString('ff_name', value);
  }
}
)"_s,
         u"name"_s, uR"(class FFAppState {
  Future initializePersistedState() async {
    prefs = await SharedPreferences.getInstance();
    await _safeInitAsync(() async {
      _nameList = await prefs.getStringList('ff_nameList') ?? _nameList;
    });
  }

  late SharedPreferences prefs;

}
)"_s},
        {"a declaration of two fields goes whole; code after a member on its line stays",
         uR"(class AppState {
  int _a = 0, _b = 1; // pair
  int get a => _a;
  int get b => _b; int keep = 0;
}
)"_s,
         u"b"_s, uR"(class AppState {
 // pair
  int get a => _a;
 int keep = 0;
}
)"_s},
        {"members on one line with the class",
         u"class AppState { int _a = 0; int get a => _a; int z = 1; }"_s, u"a"_s,
         u"class AppState {   int z = 1; }"_s},
        {"a name without members changes nothing",
         u"class AppState {\n  int _a = 0;\n  int get a => _a;\n}\n"_s, u"b"_s,
         u"class AppState {\n  int _a = 0;\n  int get a => _a;\n}\n"_s},
        {"members without a variable still go",
         u"class AppState {\n  int get a => 1;\n\n  void deleteA() {}\n  int b = 0;\n}\n"_s, u"a"_s,
         u"class AppState {\n  int b = 0;\n}\n"_s},
        {"the last member at the end of a text without a final line break",
         u"class AppState {\n  int _a = 0;\n  int get a => _a;\n}"_s, u"a"_s,
         u"class AppState {\n}"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parsed(c.text).remove(c.name), c.expected);
        // The CRLF run checks that whole-line removal also takes the carriage return, leaving no
        // stray one behind.
        EXPECT_EQ(parsed(crlf(c.text)).remove(c.name), crlf(c.expected));
    }
}

// The expected texts are built by deleting the listed pieces from the fixture, so each case states
// exactly what goes and that everything else stays byte for byte.
TEST(AppStateFileRemove, FlutterFlowFixture)
{
    const QString text = fixture(u"ff_app_state.dart"_s);
    const AppStateFile file = parsed(text);

    struct Case
    {
        QString name;
        std::vector<QString> removed; // consecutive pieces of the fixture that go
    } const cases[] = {
        {u"favorites"_s,
         {u"    _safeInit(() {\n      _favorites = prefs.getStringList('ff_favorites') ?? _favorites;\n    });\n"_s,
          u"  List<String> _favorites = [];\n  List<String> get favorites => _favorites;\n  set favorites(List<String> value) {\n    _favorites = value;\n    prefs.setStringList('ff_favorites', value);\n  }\n\n"_s,
          u"  void deleteFavorites() {\n    prefs.remove('ff_favorites');\n  }\n\n"_s,
          u"  void addToFavorites(String value) {\n    favorites.add(value);\n    prefs.setStringList('ff_favorites', _favorites);\n  }\n\n"_s,
          u"  void removeFromFavorites(String value) {\n    favorites.remove(value);\n    prefs.setStringList('ff_favorites', _favorites);\n  }\n\n"_s,
          u"  void removeAtIndexFromFavorites(int index) {\n    favorites.removeAt(index);\n    prefs.setStringList('ff_favorites', _favorites);\n  }\n\n"_s,
          u"  void updateFavoritesAtIndex(\n    int index,\n    String Function(String) updateFn,\n  ) {\n    favorites[index] = updateFn(_favorites[index]);\n    prefs.setStringList('ff_favorites', _favorites);\n  }\n\n"_s,
          u"  void insertAtIndexInFavorites(int index, String value) {\n    favorites.insert(index, value);\n    prefs.setStringList('ff_favorites', _favorites);\n  }\n\n"_s}},
        // The comment above the field is not the field's documentation: it stays.
        {u"count"_s,
         {u"  int _count = 0;\n  int get count => _count;\n  set count(int value) {\n    _count = value;\n  }\n\n"_s}},
        {u"draft"_s,
         {u"  OrderStruct _draft = OrderStruct();\n  OrderStruct get draft => _draft;\n  set draft(OrderStruct value) {\n    _draft = value;\n  }\n\n  void updateDraftStruct(Function(OrderStruct) updateFn) {\n    updateFn(_draft);\n  }\n"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString expected = text;
        for (const QString &piece : c.removed) {
            // QString::remove deletes every occurrence of a piece, so each piece must occur once
            // for the expected text to lose only the intended lines.
            ASSERT_EQ(expected.count(piece), 1) << piece.toStdString();
            expected.remove(piece);
        }
        const QString result = file.remove(c.name);
        EXPECT_EQ(result, expected);
        // The result must parse again without the variable and with one variable fewer, so remove
        // leaves the class readable.
        const AppStateFile again = parsed(result);
        EXPECT_EQ(again.byName(c.name), nullptr);
        EXPECT_EQ(again.vars().size(), file.vars().size() - 1);
    }
}

} // namespace

// A colour written with Material's names compiles only where the Material library is imported:
// the file that "Ativar App State" makes imports it, and a file that imports only the widgets
// library imports Material in its place when such a value arrives.
TEST(AppStateFile, MaterialColoursBringTheMaterialImport)
{
    // A class that imports only the widgets library, used as the start text for every case below.
    const QString widgetsOnly = u"import 'package:flutter/widgets.dart';\n\n"
                                u"class AppState extends ChangeNotifier {\n"
                                u"  Color _fundo = Color(0xFF000000);\n"
                                u"  Color get fundo => _fundo;\n"
                                u"  set fundo(Color value) {\n"
                                u"    _fundo = value;\n"
                                u"  }\n"
                                u"}\n"_s;
    // The import line an imported case must open with; the cases show it replaces the widgets
    // import instead of joining it.
    const QString material = u"import 'package:flutter/material.dart';"_s;
    const struct
    {
        const char *name;
        QString text;
        bool imported;
    } cases[] = {
        {"a new variable of Colors.red",
         parsed(widgetsOnly).add(u"destaque"_s, u"Color"_s, u"Colors.red"_s, false), true},
        {"a default of Colors.blue.shade200",
         parsed(widgetsOnly).setDefault(u"fundo"_s, u"Colors.blue.shade200"_s), true},
        {"a default of Color(0xFF112233)",
         parsed(widgetsOnly).setDefault(u"fundo"_s, u"Color(0xFF112233)"_s), false},
        {"a name that only ends in Colors",
         parsed(widgetsOnly).setDefault(u"fundo"_s, u"MyColors.red"_s), false},
    };
    // An imported case starts with the Material import, no longer holds the widgets import, and
    // has exactly one import; a case that is not imported keeps the widgets import. The import is
    // added only when Colors appears as a name of its own, so Color(0x...) and MyColors.red leave
    // the imports as they are.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text.startsWith(material), c.imported) << c.text.toStdString();
        EXPECT_EQ(c.text.contains(u"widgets.dart"_s), !c.imported);
        EXPECT_EQ(c.text.count(u"import "_s), 1);
    }
    // A file that imports Material already keeps its imports.
    const QString withMaterial =
        parsed(widgetsOnly).add(u"a"_s, u"Color"_s, u"Colors.red"_s, false);
    // A second Material colour added to a text that already imports Material must not add the
    // import again, so the count stays at one.
    EXPECT_EQ(
        parsed(withMaterial).add(u"b"_s, u"Color"_s, u"Colors.green"_s, false).count(u"import "_s),
        1);
}
