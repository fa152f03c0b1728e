/*
 * Encodes a frame's indexes as GIF LZW codes without searching a string table. Compress walks the
 * pixels row by row through NextRow and joins runs of one index across row ends. FlushRun sends
 * each run as plain indexes, as the run codes the decoder has already built for this pixel, or
 * after a clear that lets codes cover 1, 2, 3… pixels; TriangleCost prices that last choice.
 * EmitPlain is the only output path and keeps the code width and clear limit in step with the
 * decoder's table.
 */
#include "gif/RLEEncoder.h"

namespace gif {

void TRLEEncoder::Clear() {
  BumpLimit = BumpStart;
  ClearLimit = ClearStart;
  OutCount = 0;
  RunTableMax = 0;
  TGIFEncoder::Clear();
  CodeWidth = InitialWidth;
}

// Every code but the first after a clear adds a table entry in the decoder, which
// widens its codes at 2^width entries.
void TRLEEncoder::EmitPlain(int32_t Code) {
  JustCleared = false;
  Output(Code);
  ++OutCount;
  if (OutCount >= BumpLimit) {
    ++CodeWidth;
    BumpLimit += 1 << (CodeWidth - 1);
  }
  if (OutCount >= ClearLimit) Clear();
}

void TRLEEncoder::ResetClearLimit() {
  ClearLimit = ClearStart;
  if (OutCount >= ClearLimit) Clear();
}

// Gives the codes needed for Count pixels when successive codes cover 1, 2, … N pixels, starting
// again at 1 after each round of N. Example: Count 10, N 3: one round of 6 pixels costs 3, and the
// 4 left need the smallest K with K(K+1)/2 >= 4, which is 3, so the cost is 6.
int64_t TRLEEncoder::TriangleCost(int64_t Count, int64_t N) {
  const int64_t PerRound = N * (N + 1) / 2;
  int64_t Cost = Count / PerRound * N;
  Count %= PerRound;
  if (Count > 0) {
    int64_t K = IntSqrt(Count);
    while (K * (K + 1) >= 2 * Count) --K;
    while (K * (K + 1) < 2 * Count) ++K;
    Cost += K;
  }
  return Cost;
}

// Newton's method, started at 2^(base-4 digits of X), which is never below the root. Example: X 10
// starts at 4, then 3, and (3 + 10/3)/2 is 3 again, so the result is 3.
int64_t TRLEEncoder::IntSqrt(int64_t X) {
  if (X < 2) return X;
  int64_t Root = 1;  // 2^(number of base-4 digits of X)
  for (int64_t Rest = X; Rest > 0; Rest >>= 2) Root <<= 1;
  for (;;) {
    const int64_t Next = (Root + X / Root) / 2;
    if (Next == Root || Next == Root + 1) return Root;
    Root = Next;
  }
}

void TRLEEncoder::FlushFromClear(int64_t Count) {
  MaxClearLimit();
  RunTablePixel = RunPixel;
  int32_t N = 1;
  while (Count > 0) {
    if (N == 1) {
      RunTableMax = 1;
      EmitPlain(RunPixel);
      Count -= 1;
    } else if (Count >= N) {
      RunTableMax = N;
      EmitPlain(FirstFree + N - 2);
      Count -= N;
    } else {
      ++RunTableMax;
      // Decoding this code adds one more run entry to the decoder's table.
      EmitPlain(Count == 1 ? RunPixel : FirstFree + static_cast<int32_t>(Count) - 2);
      break;
    }
    // OutCount 0 means EmitPlain just cleared, so the runs start again at one pixel.
    N = OutCount == 0 ? 1 : N + 1;
  }
  ResetClearLimit();
}

void TRLEEncoder::FlushClearOrRepeat(int64_t Count) {
  // Weighs a clear code plus the triangle codes against one code per pixel: Count 10 costs 1 + 4
  // and clears, while Count 3 costs 1 + 2 and is repeated.
  if (1 + TriangleCost(Count, MaxRunCodes) < Count) {
    Clear();
    FlushFromClear(Count);
  } else {
    for (int64_t I = 0; I < Count; ++I) EmitPlain(RunPixel);
  }
}

void TRLEEncoder::FlushWithTable(int64_t Count) {
  int64_t Repeats = Count / RunTableMax;
  int64_t Leftover = Count % RunTableMax;
  int64_t Extra = Leftover > 0 ? 1 : 0;
  // Each code adds a decoder entry. Past MaxRunCodes the table would fill, so the repeats stop
  // there and the rest is priced as a clear plus triangle codes.
  if (OutCount + Repeats + Extra > MaxRunCodes) {
    Repeats = MaxRunCodes - OutCount;
    Leftover = Count - Repeats * RunTableMax;
    Extra = 1 + TriangleCost(Leftover, MaxRunCodes);
  }
  if (1 + TriangleCost(Count, MaxRunCodes) < Repeats + Extra) {
    Clear();
    FlushFromClear(Count);
    return;
  }
  MaxClearLimit();
  for (int64_t I = 0; I < Repeats; ++I) EmitPlain(FirstFree + RunTableMax - 2);
  if (Leftover > 0) {
    if (JustCleared)
      FlushFromClear(Leftover);
    else if (Leftover == 1)
      EmitPlain(RunPixel);
    else
      EmitPlain(FirstFree + static_cast<int32_t>(Leftover) - 2);
  }
  ResetClearLimit();
}

void TRLEEncoder::FlushRun(int64_t Count) {
  if (Count == 1)
    EmitPlain(RunPixel);
  else if (JustCleared)
    FlushFromClear(Count);
  else if (RunTableMax > 1 && RunTablePixel == RunPixel)
    FlushWithTable(Count);
  else
    FlushClearOrRepeat(Count);
}

void TRLEEncoder::Compress() {
  BumpStart = ClearCode - 1;
  ClearStart = MinCodeSize <= 3 ? 9 : ClearCode - 2;
  MaxRunCodes = 4095 - FirstFree;
  Clear();
  RunPixel = -1;
  int64_t Run = 0;
  const uint8_t* Pixel = Cursor;
  const uint8_t* RowEnd = Cursor + RowLeft;
  for (;;) {
    for (; Pixel < RowEnd; ++Pixel) {
      const uint8_t Index = *Pixel;
      if (Run > 0 && Index != RunPixel) {
        FlushRun(Run);
        Run = 0;
      }
      if (Index == RunPixel) {
        ++Run;
      } else {
        Run = 1;
        RunPixel = Index;
      }
    }
    if (!NextRow()) break;
    Pixel = Cursor;
    RowEnd = Cursor + RowLeft;
  }
  FlushRun(Run);
}

}  // namespace gif
