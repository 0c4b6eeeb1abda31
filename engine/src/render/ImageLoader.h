// ImageLoader: one background thread that decodes pictures for asynchronous
// texture loads. Requests are decoded in order; the main thread collects the
// results and uploads them (SDL textures are made on the main thread only).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/ImageDecoder.h"

namespace engine {

class ImageLoader {
 public:
  struct Result {
    std::uint64_t id = 0;
    SurfacePtr surface;  // null when the file could not be decoded (logged)
  };

  ImageLoader();
  // Stops the thread after the decode in progress; unclaimed results are freed.
  ~ImageLoader();
  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

  void request(std::uint64_t id, const std::string& name);
  // The decodes finished since the last call, in request order.
  std::vector<Result> takeFinished();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::uint64_t, std::string>> queue_;
  std::vector<Result> finished_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace engine
