#pragma once

#include "platform/Thumbnails.h"

#include <QImage>
#include <QString>
#include <vector>

namespace test {

// Records every request and answers only when the test says so.
class FakeThumbnails final : public platform::ThumbnailGenerator {
public:
    struct Asked {
        QString path;
        int pixelSize = 0;
        platform::ThumbnailKind kind = platform::ThumbnailKind::Thumbnail;
        Done done;
    };

    void request(const QString& path, int pixelSize, platform::ThumbnailKind kind,
                 Done done) override {
        asked.push_back({path, pixelSize, kind, std::move(done)});
    }
    // Answers request `index` as the generator would on the main thread.
    void answer(size_t index, const QImage& image) {
        Done done = std::move(asked.at(index).done);
        if (done)
            done(image);
    }

    std::vector<Asked> asked;
};

} // namespace test
