#pragma once
// Items handed over from many threads to a taker that takes every waiting
// item at once (a writer's next batch, a sync's next round).

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace velmora {

template <typename T> class BatchQueue {
public:
    void Push(T item) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(item));
        }
        ready_.notify_one();
    }

    // Moves every item of items in, and leaves items empty.
    void PushAll(std::vector<T>& items) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (T& item : items)
                items_.push_back(std::move(item));
        }
        items.clear();
        ready_.notify_one();
    }

    // Waits for an item, then moves every waiting item into the empty
    // batch; false once stopped with nothing left.
    bool Take(std::vector<T>& batch) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return !items_.empty() || stopping_; });
        if (items_.empty())
            return false;
        batch.swap(items_);
        return true;
    }

    // Every taker returns false once the items left are taken.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<T> items_;
    bool stopping_ = false;
};

} // namespace velmora
