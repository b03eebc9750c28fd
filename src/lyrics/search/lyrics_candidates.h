// Candidate lyrics of one search: an address, a description for the user and a score.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cz {

struct LyricsCandidate {
  std::u16string description;
  std::u16string address;  // file path or "song://" address; unique in a list
  int score = 0;
};
using CandidateList = std::vector<LyricsCandidate>;

// Adds unless the list already has the address; true when added.
bool AddCandidate(CandidateList& list, LyricsCandidate candidate);
// The highest score, the first of equals, 100 at once; with checkFiles, files that do not exist
// are passed over. Null when none.
const LyricsCandidate* BestCandidate(const CandidateList& list, bool checkFiles);
bool AllCandidatesAreText(const CandidateList& list);  // every address ends in ".txt"
std::u16string CandidateDescriptionByAddress(const CandidateList& list, std::u16string_view address);
const LyricsCandidate* CandidateAt(const CandidateList& list, size_t index);
// File candidates without a description get their file name.
void FillFileDescriptions(CandidateList& list);
// Highest score first; equal scores keep their order.
void SortCandidates(CandidateList& list);

}  // namespace cz
