#pragma once

#include <QString>

// The text accumulator of the text and file result modes: a buffer that grows in large steps,
// so that a result of many rows is built without reallocating for every value.
namespace tsn {

class cString {
public:
    cString() = default;

    // The characters accumulated. Shares the buffer rather than copying it.
    QString Text() const { return text_; }
    // The buffer becomes the given text (no spare room until the next Cat).
    void setText(const QString& new_sText);

    qsizetype Increment() const { return increment_; }
    // A step of 0 or less is ignored.
    void setIncrement(qsizetype new_nIncrement);

    qsizetype Length() const { return text_.size(); }

    // When the part does not fit in the spare room, the buffer grows by the largest of the part,
    // Increment and half of what it holds, so a text of any size is built in linear time.
    // A failure (out of memory) is passed on with ", CConCat.Cat" appended to its source.
    void Cat(QStringView part);
    void Cat(QLatin1StringView part);
    // Room for at least this many characters in all, when the caller knows about how many are
    // coming: each growth of a text of megabytes copies it and touches fresh memory.
    void reserve(qsizetype length);
    // Grows the text by this many characters, left for the caller to write (from any thread,
    // until the next call), and answers where they begin.
    QChar* extend(qsizetype count);

private:
    void makeRoom(qsizetype partLength);

    QString text_;
    qsizetype increment_ = 50000;
};

} // namespace tsn
