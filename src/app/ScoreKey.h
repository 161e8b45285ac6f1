#pragma once
// The score cipher's key is a setting of the build (the high-score file and
// the score server must use the same one); give the real one with
// -DQVX_SCORE_KEY=<16 characters> when configuring. The default only keeps a
// development build's files readable by itself.
#ifndef QVX_SCORE_KEY
#define QVX_SCORE_KEY "qvx-development!"
#endif

constexpr char kScoreCipherKey[] = QVX_SCORE_KEY;
static_assert(sizeof(kScoreCipherKey) == 17, "the score cipher key has 16 characters");
