#pragma once

#include <QFile>
#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// The favourites: names the user gave to saved query files, kept one per line as "name|path" in
// Queries/Queries.dat below the settings folder. The file only ever grows; nothing rewrites,
// reorders or removes a line.
namespace tsn {

// One favourite.
class CQueryFile {
public:
    QString QueryName() const { return queryName_; }
    void setQueryName(const QString& value) { queryName_ = value; }
    QString FileName() const { return fileName_; }
    void setFileName(const QString& value) { fileName_ = value; }

private:
    QString queryName_;
    QString fileName_;
};

// The favourites in the order they were added. Elements stay where they are while the list lives,
// so a reference from Add or Item stays good until that element is removed.
class ColQueryFiles {
    struct Entry {
        QString key;
        std::unique_ptr<CQueryFile> item;
    };
    using Entries = std::vector<Entry>;

public:
    // Yields the elements in list order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CQueryFile;
        using difference_type = std::ptrdiff_t;
        using pointer = const CQueryFile*;
        using reference = const CQueryFile&;

        const_iterator() = default;
        reference operator*() const { return *it_->item; }
        pointer operator->() const { return it_->item.get(); }
        const_iterator& operator++()
        {
            ++it_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++it_;
            return before;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        friend class ColQueryFiles;
        explicit const_iterator(Entries::const_iterator it) : it_(it) {}
        Entries::const_iterator it_;
    };

    // Appends a new favourite and returns it. A non-empty key also finds it through Item and
    // Remove; a key already in the list fails (457) and adds nothing. Empty keys never clash.
    CQueryFile& Add(const QString& queryName, const QString& fileName,
                    const QString& key = QString());

    // By 1-based position (9 when there is none) or by key (5 when no element has it).
    CQueryFile& Item(int index);
    const CQueryFile& Item(int index) const;
    CQueryFile& Item(const QString& key);
    const CQueryFile& Item(const QString& key) const;

    int Count() const { return static_cast<int>(entries_.size()); }

    // Fails as Item does; the later elements move up one place.
    void Remove(int index);
    void Remove(const QString& key);

    const_iterator begin() const { return const_iterator(entries_.cbegin()); }
    const_iterator end() const { return const_iterator(entries_.cend()); }

private:
    std::size_t positionOf(int index) const;
    std::size_t positionOf(const QString& key) const;

    Entries entries_;
};

// The settings folder (the application folder, or the user's configuration folder when the
// application folder is read-only) + "/Queries/Queries.dat".
QString favouritesFile();

// Every favourite of the file, in file order: the name is the text before a line's first "|",
// the path all the text after it. A line without "|" (a blank one too) is skipped; the others
// still count. A file or folder that cannot be read gives an empty list, and nothing is shown.
// Each line is read as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise.
ColQueryFiles Load_Favourites(const QString& path = favouritesFile());

// The favourites file opened for appending, as the add command holds it while it gathers the
// line: opening creates a missing file, but the Queries folder only in the user's configuration
// folder, never beside the program. The file closes when this object goes, whatever happened.
class FavouritesAppend {
public:
    // Fails with 76 when the folder is missing, 75 when the file cannot be opened for writing.
    explicit FavouritesAppend(const QString& path = favouritesFile());
    FavouritesAppend(const FavouritesAppend&) = delete;
    FavouritesAppend& operator=(const FavouritesAppend&) = delete;

    // Writes "name|path" and CR LF in UTF-8 at the end of the file. Nothing is quoted or escaped.
    // Fails with 57 when the bytes do not all reach the file.
    void Write_Favourite(const QString& queryName, const QString& fileName);

private:
    QFile file_;
    // A file whose last line has lost its line end (edited by hand) gets one first, so that the
    // new favourite does not run on into the old one.
    bool needsLineEnd_ = false;
};

// Opens, writes one favourite and closes.
void Append_Favourite(const QString& queryName, const QString& fileName,
                      const QString& path = favouritesFile());

} // namespace tsn
