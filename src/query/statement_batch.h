#pragma once

#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// A script on its way to the database: comments out, cut into statements, each one classified.
// Plain text in, plain text out; no database and no window involved.
namespace tsn {

// One statement of a batch.
struct cQuery {
    QString QueryType;   // "SELECT" or "GENERAL"
    QString QueryString; // trimmed of spaces, without its ";"
};

// The statements of one batch in script order. Records live on the heap so that the reference
// Add() hands back stays valid while more are added.
class colQueries {
    using Records = std::vector<std::unique_ptr<cQuery>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = cQuery;
        using difference_type = std::ptrdiff_t;
        using pointer = const cQuery*;
        using reference = const cQuery&;

        const_iterator() = default;
        explicit const_iterator(Records::const_iterator it) : it_(it) {}
        reference operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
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
        bool operator==(const const_iterator&) const = default;

    private:
        Records::const_iterator it_;
    };

    colQueries() = default;
    colQueries(colQueries&&) noexcept = default;
    colQueries& operator=(colQueries&&) noexcept = default;

    cQuery& Add(const QString& QueryType, const QString& QueryString);
    // 1-based, as the batch's statements are numbered; an index out of range fails with
    // error 9 "Subscript out of range".
    cQuery& Item(int vntIndexKey);
    const cQuery& Item(int vntIndexKey) const;
    int Count() const { return static_cast<int>(records_.size()); }
    void Remove(int vntIndexKey);

    const_iterator begin() const { return const_iterator(records_.cbegin()); }
    const_iterator end() const { return const_iterator(records_.cend()); }

private:
    std::size_t checkedPosition(int vntIndexKey, const char* operation) const;

    Records records_;
};

// Drops "--" comments (outside literals and quoted identifiers) to the end of their line and
// joins the lines into one, each line preceded by a single space. CR LF, a lone CR and a lone
// LF each count as one line break, as do the paragraph separators that Qt's selections hold.
QString Remove_Comments(const QString& text);

// Cuts at every ";" outside '...' literals and "..." identifiers. A text without such a ";"
// is one statement even when empty; an empty part between two ";" is a statement too.
colQueries Split_Queries(const QString& text);

// "SELECT" for a statement that begins (after any white space, in any case) with SELECT or
// with the word WITH; "GENERAL" for everything else.
QString Get_Query_Type(const QString& statement);

} // namespace tsn
