#pragma once

#include "platform/report/page.h"

#include <QHash>

#include <functional>
#include <list>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace report {

// Laid-out pages kept in a temporary file as the layout hands them over and read back one at a time: a preview
// of thousands of pages holds a few of them in memory, not all. A picture repeated on every page (the company's
// logo) is written once. Without a temporary file the pages stay in memory.
class PageStore {
public:
    PageStore();
    ~PageStore();
    PageStore(PageStore&&) noexcept;
    PageStore& operator=(PageStore&&) noexcept;
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    void add(const Page& page);
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }
    // A page by its index from 0; the last few read are kept.
    Page page(int index) const;
    // Every page in order, one at a time (PDF, printer).
    void forEach(const std::function<void(const Page&)>& f) const;

private:
    // Appends a record; returns where it starts.
    qint64 write(const QByteArray& record);
    QByteArray read(qint64 offset) const;
    QImage image(int id) const;

    std::unique_ptr<QTemporaryFile> file_;
    int count_ = 0;
    qint64 end_ = 0;
    std::vector<qint64> offsets_;      // of each page's record in the file
    std::vector<qint64> imageOffsets_; // of each distinct picture's record
    QHash<QByteArray, int> imageIds_;  // picture contents (digest) -> id
    std::vector<Page> memory_;         // only when no temporary file could be made
    mutable std::list<std::pair<int, Page>> recent_;
    mutable std::list<std::pair<int, QImage>> recentImages_;
};

} // namespace report
