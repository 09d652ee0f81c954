#pragma once

#include <QString>

#include <string>
#include <vector>

// The password in memory. Every plain copy is wiped (its memory overwritten, not just released)
// as soon as it has served; the one copy that must stay for the run (the command line's, the
// gateway's for the next open) is kept sealed, so that a look at the process's memory (a core
// dump, swapped pages) finds the password nowhere in the clear. Sealing is not encryption against
// someone who can read the pad as well; it keeps the text out of plain sight.
namespace tsn {

// What shows in a password's place, whatever its length: in the process list, in a shown service
// and in a driver's message.
inline constexpr char kPasswordMask[] = "********";

// Overwrites the text's memory, all of it the string holds, then empties the string. Memory that
// another string shares (implicit sharing) is only let go: that string may hold what is not a
// secret to its owner (a user name split from the command line), who wipes it in turn.
void wipe(QString& text);
void wipe(QByteArray& bytes);
void wipe(std::string& text);
// Overwrites the memory text shares with the strings it was copied from, whoever holds them: for
// a widget's own text (a password box), which no other way reaches. Only where every holder is
// done with it.
void wipeShared(QString& text);

// The program's arguments decoded as QString::fromLocal8Bit decodes them, without leaving a copy in
// a buffer of Qt's own.
QString decodeSecret(const char* bytes, qsizetype size);

class SealedText {
public:
    SealedText() = default;
    explicit SealedText(const QString& text) { seal(text); }
    ~SealedText() { clear(); }
    SealedText(const SealedText&) = delete;
    SealedText& operator=(const SealedText&) = delete;

    void seal(const QString& text);
    // A plain copy, made without any copy in between; wipe it when done.
    QString reveal() const;
    bool isEmpty() const { return masked_.empty(); }
    void clear();

private:
    // Each character XOR its own random pad character, the two in separate allocations.
    std::vector<char16_t> masked_;
    std::vector<char16_t> pad_;
};

} // namespace tsn
