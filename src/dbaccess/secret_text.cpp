#include "dbaccess/secret_text.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <cstring>

namespace tsn {
namespace {

template <typename Vector> void wipeVector(Vector& v)
{
    if (!v.empty())
        explicit_bzero(v.data(), v.capacity() * sizeof(typename Vector::value_type));
    v.clear();
}

} // namespace

void wipe(QString& text)
{
    // Static text (a literal) is no copy of ours and cannot be written.
    if (text.data_ptr().d_ptr() && text.capacity() > 0)
        explicit_bzero(const_cast<QChar*>(text.constData()),
                       size_t(text.capacity()) * sizeof(QChar));
    text = QString();
}

void wipe(QByteArray& bytes)
{
    if (bytes.data_ptr().d_ptr() && bytes.capacity() > 0)
        explicit_bzero(const_cast<char*>(bytes.constData()), size_t(bytes.capacity()));
    bytes = QByteArray();
}

void wipe(std::string& text)
{
    explicit_bzero(text.data(), text.capacity());
    text.clear();
}

void SealedText::seal(const QString& text)
{
    clear();
    const auto size = size_t(text.size());
    masked_.resize(size);
    pad_.resize(size);
    QRandomGenerator* random = QRandomGenerator::system();
    for (size_t i = 0; i < size; ++i) {
        pad_[i] = char16_t(random->generate() | 1u);
        masked_[i] = char16_t(text.at(qsizetype(i)).unicode() ^ pad_[i]);
    }
}

QString SealedText::reveal() const
{
    QString text(qsizetype(masked_.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (size_t i = 0; i < masked_.size(); ++i)
        out[i] = QChar(char16_t(masked_[i] ^ pad_[i]));
    return text;
}

void SealedText::clear()
{
    wipeVector(masked_);
    wipeVector(pad_);
}

} // namespace tsn
