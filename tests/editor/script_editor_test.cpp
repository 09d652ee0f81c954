#include "colour_printers.h"
#include "editor/colour_coding.h"
#include "editor/rtf_reader.h"
#include "editor/script_editor.h"
#include "editor/shown_colours.h"
#include "platform/busy_pointer.h"
#include "support/options.h"
#include "testing/modal_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <set>

using namespace tsn;

namespace {

// What the editor shows, read from the widget itself: its text with CR LF line breaks, the runs
// of each colour of the document's colour table, and the caret as SelStart.
struct Shown {
    QString text;
    std::vector<ColourRun> runs;
    int selStart = 0;
    bool selection = false;
    bool operator==(const Shown&) const = default;
};

// The script editor's widget: the calls the tests make.
class Edit {
    template <class F> auto call(F f) const { return f(static_cast<QPlainTextEdit*>(widget_)); }

public:
    explicit Edit(QWidget* widget) : widget_(widget) {}
    operator QWidget*() const { return widget_; }
    const Edit* operator->() const { return this; }

    QTextDocument* document() const
    {
        return call([](auto* e) { return e->document(); });
    }
    QTextCursor textCursor() const
    {
        return call([](auto* e) { return e->textCursor(); });
    }
    void setTextCursor(const QTextCursor& c) const
    {
        call([&](auto* e) { e->setTextCursor(c); });
    }
    void moveCursor(QTextCursor::MoveOperation to) const
    {
        call([&](auto* e) { e->moveCursor(to); });
    }
    void insertPlainText(const QString& t) const
    {
        call([&](auto* e) { e->insertPlainText(t); });
    }
    void setPlainText(const QString& t) const
    {
        call([&](auto* e) { e->setPlainText(t); });
    }
    void clear() const
    {
        call([](auto* e) { e->clear(); });
    }
    void redo() const
    {
        call([](auto* e) { e->redo(); });
    }
    bool hasFocus() const { return widget_->hasFocus(); }

private:
    QWidget* widget_;
};

Shown shownBy(const Edit& edit)
{
    Shown shown;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        if (block != edit->document()->begin())
            shown.text.append(QStringLiteral("\r\n"));
        const int lineStart = int(shown.text.size());
        for (int column = 0; column < block.length() - 1; ++column) {
            const int colour = shownColour(block, column);
            const int start = lineStart + column;
            if (colour == kColourDefault)
                continue;
            if (!shown.runs.empty() && shown.runs.back().colour == colour &&
                shown.runs.back().start + shown.runs.back().length == start)
                ++shown.runs.back().length;
            else
                shown.runs.push_back({start, 1, colour});
        }
        shown.text.append(block.text());
    }
    const QTextCursor cursor = edit->textCursor();
    shown.selStart = cursor.position() + cursor.blockNumber();
    shown.selection = cursor.hasSelection();
    return shown;
}

// What the whole rebuild of a text makes of it, read back as the editor would show it.
Shown fullRebuild(const QString& text, int selStart, bool pending, bool colourCode,
                  bool fillBlank = true)
{
    const ScriptRebuild rebuilt =
        rebuildScript(text, selStart, pending, colourCode, ScriptDialect::Oracle, fillBlank);
    const RtfContent content = readRtf(rebuilt.document);
    return Shown{content.text, content.runs, rebuilt.selStart, false};
}

void expectShown(const Shown& shown, const Shown& expected)
{
    EXPECT_EQ(shown.text, expected.text);
    EXPECT_EQ(shown.runs, expected.runs);
    EXPECT_EQ(shown.selStart, expected.selStart);
    EXPECT_FALSE(shown.selection);
}

Qt::Key keyFor(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ')
        return Qt::Key(u);
    return Qt::Key_unknown;
}

// Types the text key by key: "\r" is Enter, "\b" Backspace, "\x7f" Delete.
void type(QWidget* widget, const QString& keys)
{
    for (const QChar c : keys) {
        if (c == u'\r')
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c == u'\b')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (c == u'\x7f')
            QTest::keyClick(widget, Qt::Key_Delete);
        else
            QTest::sendKeyEvent(QTest::Click, widget, keyFor(c), QString(c), Qt::NoModifier);
    }
}

class ScriptEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedOption_ = modFunctions::Options().ColourCodeScript;
        setColourCoding(true);
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        auto* edit = new QPlainTextEdit(window_.get());
        editor_ = new ScriptEditor(edit);
        edit->setObjectName(QStringLiteral("txtSQL"));
        layout->addWidget(edit);
        auto* other = new QLineEdit(window_.get());
        other->setObjectName(QStringLiteral("txtOther"));
        layout->addWidget(other);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get(), tsn::testing::kPatienceMs));
        edit->setFocus();
    }

    void TearDown() override
    {
        window_.reset();
        modFunctions::Options().ColourCodeScript = savedOption_;
    }

    static void setColourCoding(bool on) { modFunctions::Options().ColourCodeScript = on ? 1 : 0; }

    Edit edit() const { return Edit(window_->findChild<QWidget*>(QStringLiteral("txtSQL"))); }
    QLineEdit* other() const { return window_->findChild<QLineEdit*>(QStringLiteral("txtOther")); }
    Shown shown() const { return shownBy(edit()); }

    // The caret at document position `position`, selecting back to `anchor` when given.
    void select(int position, int anchor = -1)
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
    }

    int documentLength() const { return edit()->document()->characterCount() - 1; }

    std::unique_ptr<QWidget> window_;
    ScriptEditor* editor_ = nullptr;
    std::int16_t savedOption_ = 0;
};

TEST_F(ScriptEditorTest, TypingColoursAndUpperCasesKeywordsAsTheSpaceIsTyped)
{
    type(edit(), QStringLiteral("select"));
    EXPECT_EQ(shown().text, QStringLiteral("select")); // no space yet: plain, as typed
    EXPECT_TRUE(shown().runs.empty());

    type(edit(), QStringLiteral(" x from t"));
    expectShown(shown(), {QStringLiteral("SELECT x FROM t"), {{0, 7, 2}, {9, 5, 2}}, 15, false});
    EXPECT_EQ(editor_->text(), QStringLiteral("SELECT x FROM t"));
    EXPECT_EQ(editor_->selStart(), 15);

    // The very colour the widget paints, not only the table index.
    const QTextBlock line = edit()->document()->firstBlock();
    EXPECT_EQ(colourFormat(shownColour(line, 1)).foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(shownColour(line, 8), kColourDefault);
    EXPECT_TRUE(edit()->hasFocus());
}

// The colours live in the lines' layouts, not in the document: a copy of a stretch across lines,
// made as the print and the clipboard make it, shows each character as the editor shows it.
TEST_F(ScriptEditorTest, ACopyOfAStretchShowsTheColoursTheEditorShows)
{
    editor_->setText(QStringLiteral("select x from t\r\nwhere 'a' = b -- note"));
    QTextDocument* document = edit()->document();
    QTextCursor stretch(document);
    stretch.setPosition(3);
    stretch.setPosition(document->lastBlock().position() + 19, QTextCursor::KeepAnchor);
    const auto colourOf = [](const QTextCharFormat& format) {
        return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                : QColor();
    };
    const auto expectColours = [&](QTextDocument& copy) {
        ASSERT_EQ(copy.toPlainText(), stretch.selection().toPlainText());
        std::set<int> seen;
        for (int i = 0; i < copy.characterCount() - 1; ++i) {
            if (copy.characterAt(i) == QChar::ParagraphSeparator)
                continue;
            const int source = stretch.selectionStart() + i;
            const QTextBlock block = document->findBlock(source);
            const int wanted = shownColour(block, source - block.position());
            seen.insert(wanted);
            QTextCursor probe(&copy);
            probe.setPosition(i + 1); // the format of the character before
            EXPECT_EQ(colourOf(probe.charFormat()), colourOf(colourFormat(wanted)))
                << "character " << i;
        }
        EXPECT_GE(seen.size(), 3u) << "keywords, names and a literal at least";
    };

    QTextDocument printed;
    QTextCursor(&printed).insertFragment(stretch.selection());
    applyShownColours(*document, stretch.selectionStart(), printed);
    expectColours(printed);

    const std::unique_ptr<QMimeData> copied(colouredSelection(stretch));
    EXPECT_EQ(copied->text(), stretch.selection().toPlainText());
    ASSERT_TRUE(copied->hasHtml());
    QTextDocument pasted;
    pasted.setHtml(copied->html());
    expectColours(pasted);
}

TEST_F(ScriptEditorTest, TypedKeysFollowTheKeyFilterAndTheRebuild)
{
    struct Case {
        const char* name;
        QString start;
        int caret; // document position
        QString keys;
        QString text;
        int selStart;
    };
    const Case cases[] = {
        {"Enter in the middle of a line", QStringLiteral("select x from t"), 8,
         QStringLiteral("\r"), QStringLiteral("SELECT x\r\n FROM t"), 10},
        {"Enter on a line above others", QStringLiteral("ab\r\ncd"), 1, QStringLiteral("\r"),
         QStringLiteral("a\r\nb\r\ncd"), 3},
        {"Enter at the end of the last line", QStringLiteral("select x"), 8, QStringLiteral("\r"),
         QStringLiteral("SELECT x\r\n"), 10},
        {"Enter then typing on the new line", QStringLiteral("a"), 1, QStringLiteral("\rfrom t"),
         QStringLiteral("a\r\nFROM t"), 9},
        {"a typed ~ stays, also with Enter after it", QStringLiteral("a"), 1,
         QStringLiteral("~b\r"), QStringLiteral("a~b\r\n"), 5},
        {"backslash and left brace are not typed", QStringLiteral("ab"), 1, QStringLiteral("\\{"),
         QStringLiteral("ab"), 1},
        {"the right brace is", QStringLiteral("ab"), 1, QStringLiteral("}"), QStringLiteral("a}b"),
         2},
        {"a literal stays as typed", QStringLiteral("."), 0,
         QStringLiteral("where s = 'for sale' "), QStringLiteral("WHERE s = 'for sale' ."), 21},
        {"a keyword at the end of a line stays plain", QStringLiteral("."), 0,
         QStringLiteral("from\rselect "), QStringLiteral("from\r\nSELECT ."), 13},
        {"Backspace that breaks a keyword's space", QStringLiteral("select x"), 7,
         QStringLiteral("\b"), QStringLiteral("SELECTx"), 6},
        {"a character beyond 7 bits", QStringLiteral("t"), 1, QString::fromUtf8("\xc3\xa9 or "),
         QString::fromUtf8("t\xc3\xa9 OR "), 6},
        {"deleting everything gives the empty lines", QStringLiteral("x"), 1, QStringLiteral("\b"),
         QStringLiteral("\r\n").repeated(kEmptyScriptLines), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor_->setText(c.start);
        select(c.caret);
        type(edit(), c.keys);
        const Shown now = shown();
        EXPECT_EQ(now.text, c.text);
        EXPECT_EQ(now.selStart, c.selStart);
        EXPECT_FALSE(now.selection);
        EXPECT_FALSE(editor_->pendingLineBreak());
        // Whatever the keys did, the colours are those of the whole rebuild of the text.
        EXPECT_EQ(now.runs, fullRebuild(now.text, now.selStart, false, true).runs);
    }
    // The literal's case in detail: the space inside it is not a keyword's.
    editor_->setText(QStringLiteral("."));
    type(edit(), QStringLiteral("where s = 'for sale' "));
    EXPECT_EQ(shown().runs, (std::vector<ColourRun>{{0, 6, 2}, {8, 1, 1}}));
}

TEST_F(ScriptEditorTest, SetTextRebuildsWithTheCaretAtTheStart)
{
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("create or replace view v as select 1 from dual"),
         QStringLiteral("CREATE OR REPLACE VIEW v AS SELECT 1 FROM dual")},
        {QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("a\r\nb\r\nc\r\nd")},
        // An assigned script is shown as it is: only the user's emptying fills the editor.
        {QString(), QString()},
        {QStringLiteral("   "), QStringLiteral("   ")},
        // What the filter keeps from the keyboard still arrives by files and the template.
        {QString::fromUtf8("select '\\{\xc3\xa9}' from t -- for all"),
         QString::fromUtf8("SELECT '\\{\xc3\xa9}' FROM t -- FOR all")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        select(0);
        type(edit(), QStringLiteral("q"));
        select(0, 1); // something selected, to be cleared
        editor_->setText(c.text);
        const Shown now = shown();
        EXPECT_EQ(now.text, c.shown);
        expectShown(now, fullRebuild(c.text, 0, false, true, false));
        EXPECT_FALSE(edit()->document()->isUndoAvailable());
    }
}

TEST_F(ScriptEditorTest, UndoTakesBackTheUsersEditsNeverARebuildAlone)
{
    editor_->setText(QStringLiteral("\r\nwhere x = 1"));
    const Shown start = shown();
    type(edit(), QStringLiteral("select a from t"));
    select(documentLength());
    type(edit(), QStringLiteral(" and y in (2)"));
    const Shown typed = shown();
    ASSERT_EQ(typed.text, QStringLiteral("SELECT a FROM t\r\nWHERE x = 1 AND y IN (2)"));

    QSignalSpy edited(editor_, &ScriptEditor::userEdited);
    // Every undo changes the text; each state it reaches is a rebuilt one, which the rebuild
    // after the undo leaves alone.
    std::vector<Shown> states{typed};
    int presses = 0;
    while (edit()->document()->isUndoAvailable() && presses < 100) {
        QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
        ++presses;
        const Shown now = shown();
        ASSERT_NE(now.text, states.back().text) << "undo " << presses << " changed no text";
        EXPECT_EQ(now.runs, fullRebuild(now.text, now.selStart, false, true).runs);
        EXPECT_EQ(now.text, fullRebuild(now.text, now.selStart, false, true).text);
        states.push_back(now);
    }
    EXPECT_EQ(edited.count(), presses);
    EXPECT_EQ(states.back().text, start.text);
    EXPECT_EQ(states.back().runs, start.runs);

    // Nothing is lost: redo brings every state back, in turn.
    for (size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(edit()->document()->isRedoAvailable());
        edit()->redo();
        EXPECT_EQ(shown().text, states[i].text);
        EXPECT_EQ(shown().runs, states[i].runs);
    }
    EXPECT_FALSE(edit()->document()->isRedoAvailable());
}

// Qt gives these edits an undo step that nothing can join, so their rebuild is a step of its own:
// one undo and one redo still take both.
TEST_F(ScriptEditorTest, UndoTakesOtherCodesEditWithItsRebuild)
{
    struct Case {
        const char* name;
        std::function<void(Edit)> edit;
        QString after;
    };
    const Case cases[] = {
        {"a cursor's insert",
         [](Edit e) {
             QTextCursor cursor = e->textCursor();
             cursor.movePosition(QTextCursor::End);
             cursor.insertText(QStringLiteral(" and b "));
         },
         QStringLiteral("a = 1 AND b ")},
        {"insertPlainText", [](Edit e) { e->insertPlainText(QStringLiteral("select ")); },
         QStringLiteral("SELECT a = 1")},
        {"a cursor's deletion",
         [](Edit e) {
             QTextCursor cursor(e->document());
             cursor.setPosition(2);
             cursor.deleteChar();
         },
         QStringLiteral("a  1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor_->setText(QStringLiteral("a = 1"));
        const Shown start = shown();
        c.edit(edit());
        const Shown after = shown();
        ASSERT_EQ(after.text, c.after);
        EXPECT_EQ(after.runs, fullRebuild(after.text, after.selStart, false, true).runs);

        QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shown().text, start.text);
        EXPECT_EQ(shown().runs, start.runs);
        EXPECT_FALSE(edit()->document()->isUndoAvailable());
        edit()->redo();
        EXPECT_EQ(shown().text, after.text);
        EXPECT_EQ(shown().runs, after.runs);
        EXPECT_FALSE(edit()->document()->isRedoAvailable());
    }
}

TEST_F(ScriptEditorTest, PasteAndCutAreEditsLikeTyping)
{
    const QString pasted = QString::fromUtf8("select '\\{\xc3\xa9}' from t\nwhere a = \"b\\\"");
    QApplication::clipboard()->setText(pasted);
    editor_->setText(QStringLiteral("x"));
    select(1);
    QSignalSpy edited(editor_, &ScriptEditor::userEdited);
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    // Backslashes, braces and the accent come back as they were; only the keywords' case moved.
    EXPECT_EQ(shown().text,
              QString::fromUtf8("xSELECT '\\{\xc3\xa9}' FROM t\r\nWHERE a = \"b\\\""));
    const QString typed =
        QStringLiteral("x") + QString(pasted).replace(u'\n', QStringLiteral("\r\n"));
    expectShown(shown(), fullRebuild(typed, int(typed.size()), false, true));
    EXPECT_EQ(edited.count(), 1);

    // Cut over the line break: the clipboard gets the text as shown, the rest is rebuilt.
    select(25, 11);
    QTest::keyClick(edit(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("\xc3\xa9}' FROM t\nWHE"));
    const QString rest = QString::fromUtf8("xSELECT '\\{RE a = \"b\\\"");
    expectShown(shown(), fullRebuild(rest, 11, false, true));
    EXPECT_EQ(edited.count(), 2);
}

TEST_F(ScriptEditorTest, OtherCodeChangingTheDocumentIsRebuiltToo)
{
    struct Case {
        const char* name;
        std::function<void(Edit)> change;
        QString text;
    };
    const Case cases[] = {
        {"setPlainText", [](Edit e) { e->setPlainText(QStringLiteral("select 'a\n b' x")); },
         QStringLiteral("SELECT 'a\r\n b' x")},
        {"clear", [](Edit e) { e->clear(); }, QStringLiteral("\r\n").repeated(kEmptyScriptLines)},
        {"a cursor of its own",
         [](Edit e) {
             QTextCursor cursor(e->document());
             cursor.movePosition(QTextCursor::End);
             cursor.insertText(QStringLiteral("\nor b "));
         },
         QStringLiteral("FROM t\r\nOR b ")},
        {"rich text with its own colours",
         [](Edit e) {
             QTextCursor cursor(e->document());
             QTextCharFormat red;
             red.setForeground(Qt::red);
             red.setFontWeight(QFont::Bold);
             cursor.insertText(QStringLiteral("in "), red);
         },
         QStringLiteral("IN FROM t")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor_->setText(QStringLiteral("from t"));
        QSignalSpy edited(editor_, &ScriptEditor::userEdited);
        c.change(edit());
        const Shown now = shown();
        EXPECT_EQ(now.text, c.text);
        EXPECT_EQ(now.runs, fullRebuild(now.text, now.selStart, false, true).runs);
        EXPECT_EQ(edited.count(), 1);
        // No format of its own survives the rebuild.
        for (QTextBlock b = edit()->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const auto properties = it.fragment().charFormat().properties();
                EXPECT_TRUE(properties.isEmpty()) << b.text().toStdString();
            }
        }
    }
}

TEST_F(ScriptEditorTest, TheOptionIsReadAtEveryRebuild)
{
    editor_->setText(QStringLiteral("select x from t"));
    ASSERT_FALSE(shown().runs.empty());

    setColourCoding(false);
    editor_->rebuild();
    // Keywords already upper-cased stay so; the colours go.
    EXPECT_EQ(shown().text, QStringLiteral("SELECT x FROM t"));
    EXPECT_TRUE(shown().runs.empty());
    // Switching colours is not an edit of the user's to undo.
    EXPECT_FALSE(edit()->document()->isUndoAvailable());

    select(documentLength());
    type(edit(), QStringLiteral(" where a = 1"));
    EXPECT_EQ(shown().text, QStringLiteral("SELECT x FROM t where a = 1"));
    EXPECT_TRUE(shown().runs.empty());

    // Only exactly 1 colours.
    modFunctions::Options().ColourCodeScript = 2;
    editor_->rebuild();
    EXPECT_TRUE(shown().runs.empty());
    EXPECT_TRUE(edit()->document()->isUndoAvailable())
        << "only the colours changed: what was typed can still be taken back";

    setColourCoding(true);
    editor_->rebuild();
    const Shown coloured = shown();
    EXPECT_EQ(coloured.text, QStringLiteral("SELECT x FROM t WHERE a = 1"));
    EXPECT_EQ(coloured.runs, fullRebuild(coloured.text, coloured.selStart, false, true).runs);
    // Switching the colours starts the history again: no undo step holds a recolouring, and
    // undo after the next edit comes back to the recoloured script.
    EXPECT_FALSE(edit()->document()->isUndoAvailable());
    type(edit(), QStringLiteral(" or "));
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    while (shown().text != coloured.text && edit()->document()->isUndoAvailable())
        QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown().text, coloured.text);
    EXPECT_EQ(shown().runs, coloured.runs);
}

TEST_F(ScriptEditorTest, RebuildKeepsTheCaretClearsTheSelectionAndTakesTheFocus)
{
    editor_->setText(QStringLiteral("select x\r\nfrom t"));
    select(12, 3);
    other()->setFocus();
    ASSERT_FALSE(edit()->hasFocus());
    editor_->rebuild();
    // The caret where the selection began, as SelStart reads it.
    EXPECT_EQ(shown().selStart, 3);
    EXPECT_FALSE(shown().selection);
    EXPECT_TRUE(edit()->hasFocus());

    // Activating the window: the caret at the end, then the rebuild.
    edit()->moveCursor(QTextCursor::End);
    editor_->rebuild();
    EXPECT_EQ(shown().selStart, 16);
}

TEST_F(ScriptEditorTest, EachChangeRebuildsOnceAndOnlyTheUsersAreReported)
{
    QSignalSpy rebuilt(editor_, &ScriptEditor::rebuilt);
    QSignalSpy edited(editor_, &ScriptEditor::userEdited);

    struct Case {
        const char* name;
        std::function<void()> action;
        int userEdits;
        int rebuilds;
    };
    const Case cases[] = {
        {"setText", [&] { editor_->setText(QStringLiteral("select x from t")); }, 0, 1},
        {"rebuild", [&] { editor_->rebuild(); }, 0, 1},
        {"keys that change the text's case", [&] { type(edit(), QStringLiteral("or ")); }, 3, 3},
        {"Enter", [&] { type(edit(), QStringLiteral("\r")); }, 1, 1},
        {"a filtered key", [&] { type(edit(), QStringLiteral("\\")); }, 0, 0},
        {"paste",
         [&] {
             QApplication::clipboard()->setText(QStringLiteral("from "));
             QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
         },
         1, 1},
        {"cut",
         [&] {
             select(0, 3);
             QTest::keyClick(edit(), Qt::Key_X, Qt::ControlModifier);
         },
         1, 1},
        {"undo", [&] { QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier); }, 1, 1},
        {"redo", [&] { edit()->redo(); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rebuilt.clear();
        edited.clear();
        c.action();
        EXPECT_EQ(edited.count(), c.userEdits);
        // One rebuild per change, whatever the rebuild itself wrote into the document.
        EXPECT_EQ(rebuilt.count(), c.rebuilds);
    }

    // A listener's own edit, made when told of the user's, is rebuilt as an edit of its own.
    editor_->setText(QStringLiteral("x"));
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(editor_, &ScriptEditor::userEdited, editor_, [this, once] {
        QObject::disconnect(*once);
        QTextCursor cursor(edit()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" from t"));
    });
    type(edit(), QStringLiteral("y"));
    EXPECT_EQ(shown().text, QStringLiteral("yx FROM t"));
    EXPECT_EQ(shown().runs, fullRebuild(shown().text, 0, false, true).runs);

    // A change handler that calls rebuild() on every change of the text, as the query window's
    // does, adds one rebuild per change and no more: what a rebuild writes starts none.
    QObject::connect(edit()->document(), &QTextDocument::contentsChanged, editor_,
                     &ScriptEditor::rebuild);
    select(0);
    rebuilt.clear();
    edited.clear();
    type(edit(), QStringLiteral("and "));
    EXPECT_EQ(edited.count(), 4);
    EXPECT_LE(rebuilt.count(), 8);
    EXPECT_TRUE(shown().text.startsWith(QStringLiteral("AND ")));
}

TEST_F(ScriptEditorTest, TheBusyPointerShowsWhileALongRebuildRuns)
{
    bool busySeen = false;
    QObject::connect(edit()->document(), &QTextDocument::contentsChange, editor_,
                     [&] { busySeen = busySeen || BusyPointer::isBusy(); });

    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("select a, b from t where c = 'x or y' -- %1").arg(i);
    editor_->setText(lines.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(BusyPointer::isBusy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A keystroke is short.
    busySeen = false;
    select(7);
    type(edit(), QStringLiteral("q"));
    EXPECT_FALSE(busySeen);

    // A quote at the top requotes every line below it: the lines near it at once, the rest
    // while the event loop is idle, and reading the text finishes them, busy while it does.
    select(0);
    type(edit(), QStringLiteral("'"));
    EXPECT_TRUE(editor_->colouringPending());
    busySeen = false;
    const QString text = editor_->text();
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(BusyPointer::isBusy());
    EXPECT_FALSE(editor_->colouringPending());
    const Shown now = shown();
    EXPECT_EQ(now.text, text);
    expectShown(now, fullRebuild(now.text, now.selStart, false, true));
}

// What a change requotes below the lines near it is coloured in idle slices: the event loop
// gets back between them, the caret stays, and undo and redo take the quote with all of it.
TEST_F(ScriptEditorTest, WhatAQuoteRequotesFarBelowIsColouredWhileIdle)
{
    QStringList lines;
    for (int i = 0; i < 4000; ++i)
        lines << QStringLiteral("select a from t where c = 'x or y' and d in (%1)").arg(i);
    editor_->setText(lines.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(editor_->colouringPending()) << "a long script is coloured from the top down";
    int slices = 0;
    while (editor_->colouringPending() && slices < 100000) {
        QCoreApplication::processEvents();
        ++slices;
    }
    EXPECT_GT(slices, 1);
    const Shown start = shown();
    expectShown(start, fullRebuild(start.text, 0, false, true, false));

    // Behind "SELECT" on the 11th line: every line below turns inside out, so "or" in the
    // literals becomes code and upper-case, and the keywords become literal text.
    const int caret = edit()->document()->findBlockByNumber(10).position() + 6;
    select(caret);
    type(edit(), QStringLiteral("'"));
    EXPECT_TRUE(editor_->colouringPending());
    const Shown typed = shown();
    EXPECT_EQ(typed.selStart, caret + 10 + 1);
    const QString last = edit()->document()->lastBlock().text();
    EXPECT_EQ(last, lines.back()
                        .replace(QStringLiteral("select"), QStringLiteral("SELECT"))
                        .replace(QStringLiteral("from"), QStringLiteral("FROM"))
                        .replace(QStringLiteral("where"), QStringLiteral("WHERE"))
                        .replace(QStringLiteral("and"), QStringLiteral("AND"))
                        .replace(QStringLiteral("in ("), QStringLiteral("IN (")))
        << "far below, nothing has changed yet";
    while (editor_->colouringPending())
        QCoreApplication::processEvents();
    const Shown coloured = shown();
    expectShown(coloured, fullRebuild(coloured.text, caret + 10 + 1, false, true));
    EXPECT_TRUE(edit()->document()->lastBlock().text().contains(QStringLiteral("'x OR y'")));
    // The slices coloured 4,000 lines and wrote no format into the document: the undo step holds
    // the quote and the upper-cased words, and no colours that Qt would take back one by one.
    for (QTextBlock b = edit()->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            ASSERT_TRUE(it.fragment().charFormat().properties().isEmpty()) << b.blockNumber();

    // One undo takes back the quote and what its idle slices wrote; redo brings both back.
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    while (editor_->colouringPending())
        QCoreApplication::processEvents();
    EXPECT_EQ(shown().text, start.text);
    EXPECT_EQ(shown().runs, start.runs);
    edit()->redo();
    while (editor_->colouringPending())
        QCoreApplication::processEvents();
    EXPECT_EQ(shown().text, coloured.text);
    EXPECT_EQ(shown().runs, coloured.runs);
}

// Typing goes on while the lines below a quote are still being coloured, so the idle slices
// join the step of what was typed last. Undo takes that back and the script comes back to the
// quote with everything below it coloured: a whole rebuild, never a state in between.
TEST_F(ScriptEditorTest, UndoWhileIdleColouringIsUnderWayComesBackToAWholeRebuild)
{
    QStringList lines;
    for (int i = 0; i < 4000; ++i)
        lines << QStringLiteral("select a from t where c = 'x or y' and d in (%1)").arg(i);
    editor_->setText(lines.join(QStringLiteral("\r\n")));
    while (editor_->colouringPending())
        QCoreApplication::processEvents();
    const int caret = edit()->document()->findBlockByNumber(10).position() + 6;
    const QString quoted = shown().text.insert(caret + 10, u'\'');

    select(caret);
    type(edit(), QStringLiteral("'ab"));
    ASSERT_TRUE(editor_->colouringPending());
    while (editor_->colouringPending())
        QCoreApplication::processEvents();
    const Shown typed = shown();
    expectShown(typed, fullRebuild(typed.text, typed.selStart, false, true));

    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    while (editor_->colouringPending())
        QCoreApplication::processEvents();
    const Shown undone = shown();
    const Shown expected = fullRebuild(quoted, caret + 10 + 1, false, true);
    EXPECT_EQ(undone.text, expected.text);
    EXPECT_EQ(undone.runs, expected.runs);
    EXPECT_FALSE(undone.selection);
}

// Random edits on the real widget, each through the keyboard, the widget's own calls or a cursor of
// its document; after each, the widget shows what the whole rebuild of the edited text gives.
class EditorPropertyRun {
public:
    EditorPropertyRun(Edit edit, ScriptEditor* editor, unsigned seed)
        : edit_(edit), editor_(editor), random_(seed)
    {
    }

    void run(int steps)
    {
        editor_->setText(pick(snippets()));
        history_.push_back(shownBy(edit_));
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE(::testing::Message() << "step " << step);
            once();
        }
    }

private:
    static const QStringList& snippets()
    {
        static const QStringList list{
            QStringLiteral("select a, b from t where x = 'for sale' and y <> 2 order by a"),
            QStringLiteral("create or replace view v as select 1 from dual\n"),
            QStringLiteral("-- don't\nwhere s = 'it''s in'\n"),
            QStringLiteral("/* comment it's\nfor all */ select \"from x\" from t\n"),
            QStringLiteral("insert into t values ('a\nb or c', 'x')\n"),
            QStringLiteral("\\{} \\par {\\cf2 x} ") + QString::fromUtf8("caf\xc3\xa9 "),
            QStringLiteral("vendor join in or and not like null "),
            QStringLiteral("a<=b\n\n c>d ~ ~"),
            QStringLiteral("'"),
            QStringLiteral("\"\n"),
            QStringLiteral("/*"),
            QStringLiteral("*/ "),
            QStringLiteral("\n"),
            QStringLiteral("   "),
        };
        return list;
    }

    const QString& pick(const QStringList& list)
    {
        return list[std::uniform_int_distribution<int>(0, int(list.size()) - 1)(random_)];
    }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return below(100) < percent; }
    int length() const { return edit_->document()->characterCount() - 1; }

    // SelStart of the caret the rebuild starts from: where the selection begins.
    static int selStartOf(const QTextCursor& cursor)
    {
        QTextCursor start = cursor;
        start.setPosition(cursor.selectionStart());
        return start.position() + start.blockNumber();
    }

    // The same edit on a plain document holding the editor's text: what the user's edit made of
    // it before any rebuild.
    struct Mirror {
        QTextDocument document;
        QTextCursor cursor{&document};
        bool pending = false;
    };

    void once()
    {
        const Shown before = shownBy(edit_);
        Mirror mirror;
        mirror.document.setPlainText(QString(before.text).replace(QStringLiteral("\r\n"), "\n"));

        // Where the edit happens: the caret where the last one left it, or somewhere else, with
        // a selection now and then.
        if (chance(40)) {
            const int position = below(length() + 1);
            const int anchor = chance(25) ? below(length() + 1) : position;
            QTextCursor cursor = edit_->textCursor();
            cursor.setPosition(anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
            edit_->setTextCursor(cursor);
        }
        const QTextCursor caret = edit_->textCursor();
        mirror.cursor.setPosition(caret.anchor());
        mirror.cursor.setPosition(caret.position(), QTextCursor::KeepAnchor);

        const int kind = below(100);
        std::string what;
        if (kind < 50) {
            static const char16_t keys[] =
                u"selctfromwhrandinoubyg    ''\"--/**<>=~\\{}(),;\r\r\r\b\b\x7f\xe9";
            const QChar key = keys[below(int(std::size(keys)) - 1)];
            what = "key " + QString(key).toStdString();
            if (key == u'\b')
                mirror.cursor.deletePreviousChar();
            else if (key == u'\x7f')
                mirror.cursor.deleteChar();
            else if (key == u'\r') {
                mirror.cursor.insertText(QStringLiteral("~"));
                mirror.pending = true;
            } else if (key != u'\\' && key != u'{')
                mirror.cursor.insertText(QString(key));
            type(edit_, QString(key));
        } else if (kind < 75) {
            const QString text = pick(snippets());
            what = "insertPlainText " + text.toStdString();
            mirror.cursor.insertText(text);
            edit_->insertPlainText(text);
        } else if (kind < 88) {
            // A removal by a cursor of the document, over several lines now and then.
            const int from = below(length() + 1);
            const int to = std::min(length(), from + (chance(50) ? below(4) : below(80)));
            what = "remove " + std::to_string(from) + ".." + std::to_string(to);
            QTextCursor cursor(edit_->document());
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            QTextCursor same(&mirror.document);
            same.setPosition(from);
            same.setPosition(to, QTextCursor::KeepAnchor);
            same.removeSelectedText();
            cursor.removeSelectedText();
            // The mirror's own cursor moved with the removal as the editor's did.
        } else if (kind < 95) {
            const bool undo = chance(60);
            what = undo ? "undo" : "redo";
            if (!(undo ? edit_->document()->isUndoAvailable()
                       : edit_->document()->isRedoAvailable()))
                return;
            if (undo)
                QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);
            else
                edit_->redo();
            checkAgainstHistory(what, before);
            return;
        } else {
            const bool on = modFunctions::Options().ColourCodeScript != 1;
            what = on ? "colours on" : "colours off";
            modFunctions::Options().ColourCodeScript = on ? 1 : 0;
            editor_->rebuild();
            const Shown now = shownBy(edit_);
            SCOPED_TRACE(what);
            expectShown(now, fullRebuild(before.text, selStartOf(mirror.cursor), false, on));
            remember(now);
            return;
        }
        SCOPED_TRACE(what);
        if (!mirror.document.isUndoAvailable()) {
            // The edit changed nothing (Backspace at the start, a filtered key), so nothing was
            // rebuilt either.
            const Shown now = shownBy(edit_);
            EXPECT_EQ(now.text, before.text);
            EXPECT_EQ(now.runs, before.runs);
            return;
        }
        if (length() > 3000) {
            editor_->setText(pick(snippets()));
            history_.clear();
            remember(shownBy(edit_));
            return;
        }
        const QString edited =
            mirror.document.toRawText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        const Shown now = shownBy(edit_);
        expectShown(now, fullRebuild(edited, selStartOf(mirror.cursor), mirror.pending,
                                     modFunctions::Options().ColourCodeScript == 1));
        remember(now);
    }

    // An undo or a redo brings back a state the editor showed before; the rebuild after it
    // leaves that state alone.
    void checkAgainstHistory(const std::string& what, const Shown& before)
    {
        SCOPED_TRACE(what);
        Shown now = shownBy(edit_);
        // No undo or redo is spent on a rebuild alone: each brings back a change of the text.
        EXPECT_TRUE(now.text != before.text || now.runs != before.runs);
        const Shown again = fullRebuild(now.text, now.selStart, false,
                                        modFunctions::Options().ColourCodeScript == 1);
        EXPECT_EQ(now.text, again.text);
        EXPECT_EQ(now.runs, again.runs);
        EXPECT_FALSE(now.selection);
        const bool known = std::any_of(history_.begin(), history_.end(),
                                       [&](const Shown& s) { return s.text == now.text; });
        EXPECT_TRUE(known) << now.text.toStdString();
        remember(now);
    }

    void remember(Shown shown)
    {
        shown.selStart = 0;
        history_.push_back(std::move(shown));
    }

    Edit edit_;
    ScriptEditor* editor_;
    std::mt19937 random_;
    std::vector<Shown> history_;
};

TEST_F(ScriptEditorTest, PropertyRandomEditsShowTheWholeRebuild)
{
    for (unsigned seed : {7u, 1234u, 99991u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        setColourCoding(true);
        EditorPropertyRun(edit(), editor_, seed).run(400);
        if (HasFailure())
            return;
    }
}

} // namespace
