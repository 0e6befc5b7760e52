/*
 * Keeps laid-out pages in a temporary file as QDataStream records and reads them back one at a
 * time. Each page record is appended at end_ and found later through offsets_. A picture is stored
 * once per distinct content, found by a SHA-1 digest, and page records carry only its id. Reads
 * seek to a record, decode it and keep the last few pages and pictures in most-recent-first lists.
 * If the temporary file cannot be opened, file_ stays null and add, page and forEach use memory_
 * instead.
 */
#include "platform/report/pagestore.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

#include <stdexcept>

namespace report {

namespace {

// page() keeps this many recently read pages and image() that many pictures; the least recently
// used one is dropped from the back.
constexpr size_t kRecentPages = 3;
constexpr size_t kRecentImages = 4;
// Writing and reading must use the same stream version, or the decoded fields would not line up
// with the written ones.
constexpr auto kVersion = QDataStream::Qt_6_0;

// Every write or read failure ends here, so a caller gets an exception rather than a partial page.
[[noreturn]] void falha(const QTemporaryFile& f) {
    throw std::runtime_error(QStringLiteral("Não foi possível guardar as páginas do relatório em %1: %2")
                                 .arg(f.fileName(), f.errorString())
                                 .toStdString());
}

QByteArray digest(const QImage& img) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    // Width, height and format go into the digest with the bytes, so the same bytes in a different
    // shape or format give a different key.
    const int dims[] = {img.width(), img.height(), int(img.format())};
    h.addData(QByteArrayView(reinterpret_cast<const char*>(dims), sizeof dims));
    h.addData(QByteArrayView(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
    return h.result();
}

} // namespace

PageStore::PageStore() {
    auto f = std::make_unique<QTemporaryFile>(
        QDir(QDir::tempPath()).filePath(QStringLiteral("contas-pagar-paginas-XXXXXX")));
    // When open fails, file_ stays null and every later page goes to memory_.
    if (f->open())
        file_ = std::move(f);
}

PageStore::~PageStore() = default;
PageStore::PageStore(PageStore&&) noexcept = default;
PageStore& PageStore::operator=(PageStore&&) noexcept = default;

qint64 PageStore::write(const QByteArray& record) {
    // read() moves the file position, so an append after a read must seek back to the end first or
    // it would overwrite a record.
    if (file_->pos() != end_ && !file_->seek(end_))
        falha(*file_);
    const qint64 onde = end_;
    QDataStream out(file_.get());
    out.setVersion(kVersion);
    // A QByteArray is streamed with its length first, so read() takes back exactly this one record
    // from its offset.
    out << record;
    if (out.status() != QDataStream::Ok)
        falha(*file_);
    end_ = file_->pos();
    return onde;
}

QByteArray PageStore::read(qint64 offset) const {
    QByteArray record;
    if (!file_->seek(offset))
        falha(*file_);
    QDataStream in(file_.get());
    in.setVersion(kVersion);
    in >> record;
    if (in.status() != QDataStream::Ok)
        falha(*file_);
    return record;
}

void PageStore::add(const Page& page) {
    ++count_;
    if (!file_) {
        memory_.push_back(page);
        return;
    }
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        out.setVersion(kVersion);
        out << qint32(page.number) << page.width << page.height << quint32(page.items.size());
        for (const PageItem& it : page.items) {
            // -1 means no picture; page() only loads ids of 0 or more.
            qint32 imagem = -1;
            if (!it.image.isNull()) {
                const QByteArray chave = digest(it.image);
                auto found = imageIds_.find(chave);
                if (found == imageIds_.end()) {
                    QByteArray dados;
                    QDataStream img(&dados, QIODevice::WriteOnly);
                    img.setVersion(kVersion);
                    img << it.image;
                    // The picture's record is written before the page record that names it. Its id
                    // is its index in imageOffsets_: the first distinct picture is 0, and a logo
                    // on every page is found again by digest and reused as 0.
                    imageOffsets_.push_back(write(dados));
                    found = imageIds_.insert(chave, int(imageOffsets_.size()) - 1);
                }
                imagem = *found;
            }
            // The field order here must match the order page() reads them back.
            out << qint32(it.kind) << it.rect << it.text << it.font.family << it.font.size << it.font.bold
                << it.font.italic << it.font.underline << qint32(it.align) << it.wordWrap << it.color << it.lineWidth
                << it.fill << imagem;
        }
    }
    offsets_.push_back(write(record));
}

QImage PageStore::image(int id) const {
    for (auto it = recentImages_.begin(); it != recentImages_.end(); ++it)
        if (it->first == id) {
            // A hit moves to the front, so the back is always the least recently used and is the
            // one pop_back drops.
            recentImages_.splice(recentImages_.begin(), recentImages_, it);
            return it->second;
        }
    QImage img;
    QDataStream in(read(imageOffsets_.at(size_t(id))));
    in.setVersion(kVersion);
    in >> img;
    recentImages_.emplace_front(id, img);
    if (recentImages_.size() > kRecentImages)
        recentImages_.pop_back();
    return img;
}

Page PageStore::page(int index) const {
    // Checked first, so the index is valid for both memory_ and offsets_.
    if (index < 0 || index >= count_)
        throw std::out_of_range("página fora do relatório");
    if (!file_)
        return memory_[size_t(index)];
    for (auto it = recent_.begin(); it != recent_.end(); ++it)
        if (it->first == index) {
            recent_.splice(recent_.begin(), recent_, it);
            return it->second;
        }
    Page p;
    QDataStream in(read(offsets_[size_t(index)]));
    in.setVersion(kVersion);
    qint32 number = 0;
    quint32 n = 0;
    in >> number >> p.width >> p.height >> n;
    p.number = number;
    // The item count written by add() sizes the vector before the items are read.
    p.items.resize(n);
    for (PageItem& it : p.items) {
        qint32 kind = 0, align = 0, imagem = -1;
        in >> kind >> it.rect >> it.text >> it.font.family >> it.font.size >> it.font.bold >> it.font.italic >>
            it.font.underline >> align >> it.wordWrap >> it.color >> it.lineWidth >> it.fill >> imagem;
        it.kind = ItemKind(kind);
        it.align = HAlign(align);
        if (imagem >= 0)
            it.image = image(imagem);
    }
    // With pages 0, 1 and 2 cached, reading page 3 puts it at the front and drops the page read
    // longest ago.
    recent_.emplace_front(index, p);
    if (recent_.size() > kRecentPages)
        recent_.pop_back();
    return p;
}

void PageStore::forEach(const std::function<void(const Page&)>& f) const {
    for (int i = 0; i < count_; ++i) {
        if (!file_) {
            f(memory_[size_t(i)]);
            continue;
        }
        // In file mode each page is decoded through page() as it is reached, so only one is built
        // at a time.
        f(page(i));
    }
}

} // namespace report
