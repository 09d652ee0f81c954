// Options.DAT as the program loads it, whatever the file holds: the load never crashes or hangs
// and reads a bounded part of the file (the input is repeated into files far larger than the part
// a load may read). What it read is saved and loaded again unchanged; so is any default script,
// unless the save says it cannot store it.
#include "fuzz_check.h"
#include "support/file_replace.h"
#include "support/options.h"
#include "support/options_file.h"
#include "support/options_store.h"
#include "support/text_decoding.h"

#include <QByteArray>
#include <QFile>

#include <cstddef>
#include <cstdint>

using namespace tsn;
using fuzz::check;

namespace {

bool same(const OptionsRecord& a, const OptionsRecord& b)
{
    return a.OutputResults == b.OutputResults && a.ShowResults == b.ShowResults &&
           a.ShowEP == b.ShowEP && a.QueryTemplate == b.QueryTemplate &&
           a.RecordLimit == b.RecordLimit && a.ColourCodeScript == b.ColourCodeScript;
}

QString describe(const OptionsRecord& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(r.OutputResults)
        .arg(r.ShowResults)
        .arg(r.ShowEP)
        .arg(r.QueryTemplate)
        .arg(r.RecordLimit)
        .arg(r.ColourCodeScript);
}

// Whether a UTF-8 file can hold the text: not an unpaired surrogate (which only a broken UTF-16
// file decodes to) other than the U+DC80 to U+DCFF that stand for stray bytes.
bool utf8Holds(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(unit) && !(unit >= 0xDC80 && unit <= 0xDCFF))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = fuzz::scratchFolder() + QStringLiteral("/Options.DAT");
    modFunctions::setOptionsFilePath(path);

    // The first byte asks for copies of the rest, past the 384 KB a load reads.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.isEmpty()) {
        const int copies =
            1 + (std::uint8_t(bytes[0]) == 0xF0 ? options_file::kMaxReadBytes / bytes.size() : 0);
        bytes = bytes.repeated(copies);
    }
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be written");
        file.write(bytes);
    }

    modFunctions::Options() = options_file::defaults();
    modFunctions::Load_Options();
    const OptionsRecord loaded = modFunctions::Options();

    // Saved as the program saves it (always UTF-8), and loaded back.
    if (utf8Holds(loaded.OutputResults) && utf8Holds(loaded.QueryTemplate)) {
        const QByteArray saved = options_file::encode(loaded);
        OptionsRecord again = options_file::defaults();
        again.OutputResults = QStringLiteral("none of the values");
        check(options_file::decode(decodeText(saved).text, again), "a saved file reads whole",
              decodeText(saved).text);
        check(same(again, loaded), "a saved record loads back unchanged",
              describe(loaded) + QStringLiteral("\n") + describe(again));
    }

    // Any default script (the input, sometimes copied past the longest line a load reads): saved,
    // it loads back as it was, or the save says it could not store it.
    OptionsRecord chosen = options_file::defaults();
    chosen.QueryTemplate = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (size > 0 && data[0] == 0xE0)
        chosen.QueryTemplate =
            chosen.QueryTemplate.repeated(1 + int(options_file::kMaxLineLength / qsizetype(size)));
    chosen.RecordLimit = std::int32_t(size);
    if (modFunctions::Save_Options(chosen).ok) {
        modFunctions::Options() = options_file::defaults();
        modFunctions::Load_Options();
        check(same(modFunctions::Options(), chosen), "a saved default script loads back",
              describe(chosen).left(300) + QStringLiteral("\n----\n") +
                  describe(modFunctions::Options()).left(300));
    }
    return 0;
}
