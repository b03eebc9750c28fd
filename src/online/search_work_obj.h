// CSearchWorkObj: one page of the manual search, run on a work thread behind the waiting dialog.
#pragma once
#include <string>

#include "online/online_search.h"
#include "runtime/thread.h"

namespace cz {

class CSearchWorkObj : public CWorkObjBase {
 public:
  CSearchWorkObj(COnlineSearch& search, OnlineResultList& list, std::u16string artist, std::u16string title, int page)
      : search_(search), list_(list), artist_(std::move(artist)), title_(std::move(title)), page_(page) {}

  int Run() override {
    list_.clear();
    result_ = search_.SearchPage(artist_, title_, list_, page_, pageCount_);
    return result_;
  }

  int Page() const { return page_; }  // after Run: the page the server returned
  int PageCount() const { return pageCount_; }
  cz::Result SearchResult() const { return result_; }  // its text: ResultDescription()

 private:
  COnlineSearch& search_;
  OnlineResultList& list_;
  std::u16string artist_, title_;
  int page_ = 0;
  int pageCount_ = 0;
  cz::Result result_ = kOk;
};

}  // namespace cz
