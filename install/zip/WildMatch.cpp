#include "install/zip/WildMatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zip {

namespace {

char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; }

std::string AsciiLower(std::string Text) {
  for (char& C : Text) C = AsciiLower(C);
  return Text;
}

constexpr size_t NoPosition = SIZE_MAX;

// The set that opens at Pattern[Pp] against character C, both taken in lower case:
// 0 when accepted, with Close on the set's "]"; else wmSetRejected or wmMalformedSet.
int ReadSet(const std::string& Pattern, size_t Pp, char C, size_t& Close) {
  const size_t N = Pattern.size();
  // A position past the pattern's end reads as a character equal to none of the specials.
  const auto At = [&](size_t I) { return I < N ? static_cast<unsigned char>(AsciiLower(Pattern[I])) : -1; };
  const int Lowered = static_cast<unsigned char>(AsciiLower(C));
  ++Pp;
  bool Negated = false;
  if (At(Pp) == '!' || At(Pp) == '^') {
    Negated = true;
    ++Pp;
  }
  if (At(Pp) == ']') return wmMalformedSet;
  bool Matched = false;
  while (!Matched && At(Pp) != ']') {
    const size_t Lo = Pp;
    size_t Hi = Pp;
    ++Pp;
    if (Pp >= N) return wmMalformedSet;
    if (At(Pp) == '-') {
      ++Pp;
      Hi = Pp;
      if (Pp >= N || At(Hi) == ']') return wmMalformedSet;
      ++Pp;
    }
    if (Pp >= N) return wmMalformedSet;
    Matched = Lo < Hi ? At(Lo) <= Lowered && Lowered <= At(Hi) : At(Lo) == Lowered;
  }
  if (Negated == Matched) return wmSetRejected;
  while (Pp < N && Pattern[Pp] != ']') ++Pp;
  if (Pp >= N) return wmMalformedSet;
  Close = Pp;
  return 0;
}

// Where the pattern goes on after its position Pi ("?", a literal or a set) accepts
// subject character C; NoPosition when it does not.
size_t OneCharacter(const std::string& Pattern, size_t Pi, char C) {
  const char Here = Pattern[Pi];
  if (Here == '?') return Pi + 1;
  if (Here != '[') return AsciiLower(Here) == AsciiLower(C) ? Pi + 1 : NoPosition;
  size_t Close = 0;
  return ReadSet(Pattern, Pi, C, Close) == 0 ? Close + 1 : NoPosition;
}

// The result of a match from every pattern position against every subject suffix,
// filled from the pattern's end backwards, one row of subject positions per pattern
// position. Each cell takes constant work, so a match costs at most (pattern length
// + 1) x (subject length + 1) steps whatever its stars; only the rows still to be read
// are kept.
class TMatcher {
 public:
  TMatcher(const std::string& Pattern, const std::string& Subject)
      : P(AsciiLower(Pattern)), S(AsciiLower(Subject)), N(P.size()), M(S.size()) {}

  // Match from the pattern's start, or the match after a star from there.
  int Run(bool AfterStar) {
    FindSets();
    std::vector<uint8_t> Star, After;
    for (size_t Pi = N + 1; Pi-- > 0;) {
      if (Pi == N || P[Pi] != '*') FillRow(Pi, Star);
      After.swap(Star);
      FillStarRow(Pi, After, Star);
      if (Pi < N && P[Pi] == '*') FillRow(Pi, Star);
      for (const size_t Q : ReleaseAt[Pi]) std::vector<uint8_t>().swap(Rows[Q]);
    }
    return AfterStar ? Star[0] : Rows[0][0];
  }

 private:
  // Where each set's closing "]" is, and after which pattern position no row reads a
  // row again: row Q is read by Q - 1 and by the sets that close just before Q.
  void FindSets() {
    SetEnd.assign(N, NoPosition);
    SetSlot.assign(N, NoPosition);
    std::vector<size_t> LastReader(N + 1, NoPosition);
    for (size_t Q = 1; Q <= N; ++Q) LastReader[Q] = Q - 1;
    for (size_t Pi = 0; Pi < N; ++Pi) {
      if (P[Pi] != '[') continue;
      SetSlot[Pi] = SetCodes.size();
      SetCodes.emplace_back().fill(-1);
      size_t First = Pi + 1;
      if (First < N && (P[First] == '!' || P[First] == '^')) ++First;
      if (First >= N || P[First] == ']') continue;
      for (size_t Q = First + 1; Q < N && SetEnd[Pi] == NoPosition; ++Q)
        if (P[Q] == ']') SetEnd[Pi] = Q;
      if (SetEnd[Pi] != NoPosition) LastReader[SetEnd[Pi] + 1] = std::min(LastReader[SetEnd[Pi] + 1], Pi);
    }
    ReleaseAt.assign(N + 1, {});
    for (size_t Q = 1; Q <= N; ++Q) ReleaseAt[LastReader[Q]].push_back(Q);
    Rows.assign(N + 1, {});
    OnlyStars.assign(N + 1, true);
    for (size_t Pi = N; Pi-- > 0;) OnlyStars[Pi] = P[Pi] == '*' && OnlyStars[Pi + 1];
  }

  // The match from pattern position Pi against each subject position (needs the rows
  // after Pi and, at a star, the row of matches after that star).
  void FillRow(size_t Pi, const std::vector<uint8_t>& Star) {
    std::vector<uint8_t>& Row = Rows[Pi];
    Row.assign(M + 1, 0);
    for (size_t Si = 0; Si <= M; ++Si) {
      int R = 0;
      if (Pi >= N) {
        R = Si >= M ? wmMatch : wmPatternEnded;
      } else if (Si >= M) {
        R = OnlyStarsFrom(Pi) ? wmMatch : wmSubjectEnded;
      } else if (P[Pi] == '*') {
        R = Star[Si] != 0 ? Star[Si] : Rows[Pi + 1][Si + 1];
      } else if (P[Pi] == '[') {
        R = SetCode(Pi, static_cast<unsigned char>(S[Si]));
        if (R == 0) R = Rows[SetEnd[Pi] + 1][Si + 1];
      } else if (P[Pi] == '?' || P[Pi] == S[Si]) {
        R = Rows[Pi + 1][Si + 1];
      } else {
        R = wmLiteralDiffers;
      }
      Row[Si] = static_cast<uint8_t>(R);
    }
  }

  // The match after a star, from pattern position Pi (skipping further stars and the
  // question marks before the pattern's end, each taking one subject character) at each
  // subject position; 0 when no position offered a candidate. The candidates are tried
  // in order up to the first match, so the result is 1 when any matches, else the result
  // of the last one.
  void FillStarRow(size_t Pi, const std::vector<uint8_t>& After, std::vector<uint8_t>& Star) {
    Star.assign(M + 1, 0);
    if (Pi < N && P[Pi] == '*') {
      for (size_t Si = 0; Si <= M; ++Si) Star[Si] = After[Si];
      return;
    }
    bool Matched = false;
    int Last = 0;
    for (size_t Si = M + 1; Si-- > 0;) {
      int R = 0;
      if (Pi < N && Si < M && Pi + 1 < N && P[Pi] == '?') {
        R = After[Si + 1];
      } else if (Si >= M) {
        R = OnlyStarsFrom(Pi) ? wmMatch : wmSubjectEnded;
      } else if (Pi >= N) {
        R = wmMatch;
      } else {
        if (P[Pi] == S[Si] || P[Pi] == '[' || P[Pi] == '?') {
          const int Here = Rows[Pi][Si];
          if (Here == wmMatch) Matched = true;
          if (Last == 0) Last = Here;
        }
        R = Matched ? wmMatch : Last;
      }
      Star[Si] = static_cast<uint8_t>(R);
    }
  }

  bool OnlyStarsFrom(size_t I) const { return OnlyStars[I]; }

  // The set at Pi against character C: 0 when accepted, else 4 or 6; remembered by
  // character, so the set is read at most once per character value.
  int SetCode(size_t Pi, int C) {
    int8_t& Known = SetCodes[SetSlot[Pi]][static_cast<size_t>(C)];
    size_t Close = 0;
    if (Known < 0) Known = static_cast<int8_t>(ReadSet(P, Pi, static_cast<char>(C), Close));
    return Known;
  }

  const std::string P;
  const std::string S;
  const size_t N;
  const size_t M;
  std::vector<size_t> SetEnd;
  std::vector<size_t> SetSlot;
  std::vector<std::array<int8_t, 256>> SetCodes;
  std::vector<std::vector<size_t>> ReleaseAt;
  std::vector<std::vector<uint8_t>> Rows;
  std::vector<bool> OnlyStars;
};

}  // namespace

int Match(const std::string& Pattern, const std::string& Subject) { return TMatcher(Pattern, Subject).Run(false); }

int MatchAfterStar(const std::string& Pattern, const std::string& Subject) {
  return TMatcher(Pattern, Subject).Run(true);
}

// Whether the whole subject matches, without result codes and without allocating: the
// pattern is walked against the subject, and on a mismatch the last star takes one
// character more (or, before a literal, every character up to the next that equals it)
// and the walk resumes after it. A star only ever needs the last one to give way, so
// each of the subject's positions starts at most one walk of the pattern: at most
// (pattern length + 1) x (subject length + 1) steps.
bool IsMatch(const std::string& Pattern, const std::string& Subject) {
  const size_t N = Pattern.size();
  const size_t M = Subject.size();
  size_t Pi = 0;
  size_t Si = 0;
  size_t AfterStar = NoPosition;
  size_t StarTook = 0;
  while (Si < M) {
    if (Pi < N && Pattern[Pi] == '*') {
      AfterStar = ++Pi;
      StarTook = Si;
      continue;
    }
    if (Pi < N) {
      const size_t Next = OneCharacter(Pattern, Pi, Subject[Si]);
      if (Next != NoPosition) {
        Pi = Next;
        ++Si;
        continue;
      }
    }
    if (AfterStar == NoPosition) return false;
    Pi = AfterStar;
    Si = ++StarTook;
    // A literal after the star, lowered once: the star takes every character up to
    // where the subject holds it, since no walk could start before.
    if (Pi < N && Pattern[Pi] != '?' && Pattern[Pi] != '[' && Pattern[Pi] != '*') {
      const char Literal = AsciiLower(Pattern[Pi]);
      while (Si < M && AsciiLower(Subject[Si]) != Literal) ++Si;
      StarTook = Si;
    }
  }
  while (Pi < N && Pattern[Pi] == '*') ++Pi;
  return Pi == N;
}

}  // namespace zip
