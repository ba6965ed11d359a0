#pragma once
// The editor's text as lines with their own ends, and the user's ways of changing it, for the
// tests that check every line's end through edits, undo and redo: a file opened in the main
// window, keys pressed in the editor, the find window's buttons, the Save button; and a plain
// model of the lines that says what the file must hold after each edit.
#include "DragDrop.h"
#include "EditorFixture.h"
#include "FileColumnDriver.h"

#include "editor/FindWindow.h"
#include "editor/Main.h"
#include "editor/SyntaxColorField.h"
#include "platform/SystemState.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace EditorLines {

// "\r" and "\n" shown, so that a failure tells which end went wrong.
inline QString shown(const QByteArray& bytes)
{
    QString out = QString::fromUtf8(bytes);
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The find window gone, as a test leaves it.
inline void closeFindWindow()
{
    if (FindWindow::hasInstance())
        delete FindWindow::instance();
    flushDeletes();
}

// The main window in front with `name` of a loaded bundle open in the editor.
inline bool openInFront(EditorFixture& f, const QString& name, const QByteArray& bytes, QString* copy)
{
    Main* main = f.main();
    *copy = f.loadBundle(QStringLiteral("Ends.wdgt"), {{name, bytes}});
    main->show();
    main->activateWindow();
    return QTest::qWaitForWindowActive(main) && FileColumnDriver::openRow(main, name);
}

// The editor in front holding the focus, as the user's keys and input method find it.
inline SyntaxColorField* focusEditor(Main* main)
{
    SyntaxColorField* field = FileColumnDriver::editor(main);
    main->activateWindow();
    field->setFocus();
    return field;
}

// A key pressed in the editor as the user presses it there.
inline void pressInEditor(Main* main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focusEditor(main), key, modifiers);
}

// What an input method does when the user composes a character (a dead key, the Compose key):
// it shows what is being composed, then commits the text, to the object holding the focus. An
// empty text: the user gave up (Escape), and nothing is committed.
inline bool commitInEditor(Main* main, const QString& composing, const QString& text)
{
    focusEditor(main);
    QObject* target = QGuiApplication::focusObject();
    if (target != FileColumnDriver::editor(main))
        return false;
    QInputMethodEvent preedit(composing, {});
    QApplication::sendEvent(target, &preedit);
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(text);
    QApplication::sendEvent(target, &commit);
    return true;
}

// Where a text position is shown, in the main window's coordinates; (-1, -1) when out of view.
inline QPoint pointAt(Main* main, int position)
{
    SyntaxColorField* field = FileColumnDriver::editor(main);
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(position);
    const QPoint point = field->cursorRect(cursor).center();
    return field->viewport()->rect().contains(point) ? field->viewport()->mapTo(main, point) : QPoint(-1, -1);
}

// Ctrl+Z until there is nothing left to undo; answers whether that came.
inline bool undoEverything(Main* main)
{
    QTextDocument* doc = FileColumnDriver::editor(main)->document();
    for (int i = 0; i < 1000 && doc->isUndoAvailable(); ++i)
        pressInEditor(main, Qt::Key_Z, Qt::ControlModifier);
    return !doc->isUndoAvailable();
}

// Text dragged from another program and let go over the editor at `position`.
inline bool dropText(Main* main, const QString& text, int position)
{
    SyntaxColorField* field = FileColumnDriver::editor(main);
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(position);
    field->setTextCursor(cursor);   // in view
    QMimeData data;
    data.setText(text);
    return DragDrop::dropAt(main, pointAt(main, position), data).dropped;
}

// The find window, opened as the Edit menu opens it, with both texts put in, and one of its
// buttons pressed. A text holding a line break is pasted, as from a file (keys give none);
// others are typed. "Replace && Find" leaves the window open: it is closed after.
inline void replaceInWindow(const QString& find, const QString& replace, const char* button)
{
    FindWindow* window = FindWindow::instance();
    window->Show();
    for (auto [name, text] : {std::pair{"SearchText", find}, std::pair{"ReplaceText", replace}}) {
        auto* edit = window->control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
            SystemState::setClipboardText(text);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
    QTest::mouseClick(window->control<QPushButton>(button), Qt::LeftButton);
    if (FindWindow::hasInstance())
        window->close();
    flushDeletes();
}

inline void save(Main* main)
{
    QTest::mouseClick(main->control<QWidget>("SaveFileButton"), Qt::LeftButton);
}

// Saves with the Save button; answers what is wrong when the file at `path` then does not hold
// `wanted`, else nothing.
inline QString savedWrong(Main* main, const QString& path, const QByteArray& wanted)
{
    save(main);
    const QByteArray held = EditorFixture::read(path);
    return held == wanted ? QString() : QStringLiteral("saved  %1\nwanted %2").arg(shown(held), shown(wanted));
}

// The file as the user edited it, written the plain way: each line's text and its own end.
struct Lines {
    QStringList text{QString()};
    QList<QByteArray> ends;   // the end of each line but the last

    // A UTF-8 file's lines; a line ends at CR, LF or CRLF.
    static Lines of(const QByteArray& bytes)
    {
        Lines lines;
        lines.text.clear();
        qsizetype start = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char c = bytes.at(i);
            if (c != '\r' && c != '\n')
                continue;
            const bool pair = c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n';
            lines.text.append(QString::fromUtf8(bytes.mid(start, i - start)));
            lines.ends.append(pair ? QByteArray("\r\n") : QByteArray(1, c));
            i += pair ? 1 : 0;
            start = i + 1;
        }
        lines.text.append(QString::fromUtf8(bytes.mid(start)));
        return lines;
    }

    QByteArray bytes() const
    {
        QByteArray out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            out += text.at(i).toUtf8();
            if (i < ends.size())
                out += ends.at(i);
        }
        return out;
    }

    // The text as the editor shows it: one "\n" for each line end.
    QString joined() const { return text.join(QLatin1Char('\n')); }

    // Where line `line`, column `column` lies in the editor: one character for each line end.
    int position(int line, int column) const
    {
        int at = column;
        for (int i = 0; i < line; ++i)
            at += int(text.at(i).size()) + 1;
        return at;
    }

    // Text put in at a place; each of its line breaks ("\n", "\r" or "\r\n") takes `newEnd`.
    void insert(int line, int column, const QString& put, const QByteArray& newEnd)
    {
        QString breaks = put;
        breaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList parts = breaks.split(QLatin1Char('\n'));
        const QString rest = text.at(line).mid(column);
        text[line] = text.at(line).left(column) + parts.first();
        for (qsizetype k = 1; k < parts.size(); ++k) {
            ends.insert(line + k - 1, newEnd);
            text.insert(line + k, parts.at(k));
        }
        text[line + parts.size() - 1] += rest;
    }

    void remove(int line, int column, int toLine, int toColumn)
    {
        text[line] = text.at(line).left(column) + text.at(toLine).mid(toColumn);
        for (int k = toLine; k > line; --k) {
            text.removeAt(k);
            ends.removeAt(line);
        }
    }

    // The text from one place to another, as the editor shows it.
    QString between(int line, int column, int toLine, int toColumn) const
    {
        return joined().mid(position(line, column), position(toLine, toColumn) - position(line, column));
    }

    // Replace All of Main::Find: every match of the search text in the text as it was, in any
    // case, left to right; each line break of the replacement takes `newEnd`.
    int replaceAll(const QString& find, const QString& replace, const QByteArray& newEnd)
    {
        QList<std::pair<int, int>> matches;   // line, column
        for (int line = 0; line < text.size(); ++line) {
            for (qsizetype at = text.at(line).indexOf(find, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.at(line).indexOf(find, at + find.size(), Qt::CaseInsensitive))
                matches.append({line, int(at)});
        }
        // The last first: a replacement holding a line break moves only the text after it.
        for (qsizetype k = matches.size() - 1; k >= 0; --k) {
            const auto [line, column] = matches.at(k);
            text[line].remove(column, find.size());
            insert(line, column, replace, newEnd);
        }
        return int(matches.size());
    }

    // "Replace & Find": the first match of the text.
    bool replaceFirst(const QString& find, const QString& replace, const QByteArray& newEnd)
    {
        for (int line = 0; line < text.size(); ++line) {
            const qsizetype at = text.at(line).indexOf(find, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                text[line].remove(at, find.size());
                insert(line, int(at), replace, newEnd);
                return true;
            }
        }
        return false;
    }
};

} // namespace EditorLines
