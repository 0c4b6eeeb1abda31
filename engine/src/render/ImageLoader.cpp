// ImageLoader: the request queue and the decoding thread.
#include "render/ImageLoader.h"

#include <utility>

namespace engine {

ImageLoader::ImageLoader() : thread_([this] { run(); }) {}

// Clearing the queue under the lock drops requests not yet begun, and setting the flag there means
// the worker cannot miss it between testing its wait condition and going to sleep.
ImageLoader::~ImageLoader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void ImageLoader::request(std::uint64_t id, const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.emplace_back(id, name);
  }
  wake_.notify_one();
}

std::vector<ImageLoader::Result> ImageLoader::takeFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(finished_, {});
}

void ImageLoader::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    auto [id, name] = std::move(queue_.front());
    queue_.pop_front();
    // Decoding runs unlocked, so request and takeFinished never wait for a picture; the lock is
    // held again before finished_ is touched.
    lock.unlock();
    SurfacePtr surface = decodeImageFile(name);
    lock.lock();
    finished_.push_back(Result{id, std::move(surface)});
  }
}

}  // namespace engine
