/*
 * Keeps one search's lyrics candidates free of repeated addresses and picks, sorts, looks up and
 * labels its entries. The pointers returned point into the vector and stay valid only until it is
 * resized.
 */
#include "lyrics/search/lyrics_candidates.h"

#include <algorithm>

#include "lyrics/kz_data.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz {

bool AddCandidate(CandidateList& list, LyricsCandidate candidate) {
  // Addresses are compared exactly, case included.
  for (const auto& c : list)
    if (c.address == candidate.address) return false;
  list.push_back(std::move(candidate));
  return true;
}

const LyricsCandidate* BestCandidate(const CandidateList& list, bool checkFiles) {
  const LyricsCandidate* best = nullptr;
  for (const auto& c : list) {
    if (checkFiles && CKzData::ClassifyLyricsUrl(c.address) == kSourceFile && !FileExists(c.address)) continue;
    // Strict greater-than keeps the first of equal scores; addresses that are not files are never
    // checked for existence.
    if (!best || c.score > best->score) best = &c;
    if (best->score >= 100) break;
  }
  return best;
}

bool AllCandidatesAreText(const CandidateList& list) {
  // An empty list counts as all text.
  return std::all_of(list.begin(), list.end(), [](const auto& c) { return EndsWithNoCase(c.address, u".txt"); });
}

std::u16string CandidateDescriptionByAddress(const CandidateList& list, std::u16string_view address) {
  for (const auto& c : list)
    if (c.address == address) return c.description;
  // Also empty when the address is found with an empty description.
  return {};
}

const LyricsCandidate* CandidateAt(const CandidateList& list, size_t index) {
  return index < list.size() ? &list[index] : nullptr;
}

void FillFileDescriptions(CandidateList& list) {
  for (auto& c : list)
    if (c.description.empty() && CKzData::ClassifyLyricsUrl(c.address) == kSourceFile)
      c.description = FileNameOf(c.address);
}

void SortCandidates(CandidateList& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
}

}  // namespace cz
