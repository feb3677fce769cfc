#pragma once
// Ads taken out of use: disposed at once (no callback reaches them), destroyed at the next
// Clear. An ad may be retired from inside its own callback, where destroying it is unsafe.

#include <memory>
#include <vector>

#include "platform/adsdk/AdHandle.h"

namespace kerbside {

class RetiredAds {
 public:
  template <class Ad>
  void Retire(std::unique_ptr<Ad>& ad) {
    if (!ad) return;
    ad->Dispose();
    ads_.push_back(std::move(ad));
  }
  void Clear() { ads_.clear(); }

 private:
  std::vector<std::unique_ptr<AdHandle>> ads_;
};

}  // namespace kerbside
