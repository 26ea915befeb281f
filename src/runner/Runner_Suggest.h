#pragma once

#include <string>
#include <vector>

// "Did you mean": the name among `names` closest to `word` by edit distance, when it
// is close enough to be a likely slip (at most a third of the word's letters wrong,
// and at least one right); empty otherwise.
std::string ClosestName(const std::string& word, const std::vector<std::string>& names);

// " (did you mean `NAME`?)" for the closest name, or empty.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& names);
