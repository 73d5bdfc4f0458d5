// The animation's picture size as the programs' --size option gives it.
#ifndef ZIVO_FILE_COMMANDS_ANIMATION_SIZE_H
#define ZIVO_FILE_COMMANDS_ANIMATION_SIZE_H

// The player's size when nothing else gives one.
constexpr int kDefaultAnimationWidth = 720;
constexpr int kDefaultAnimationHeight = 480;
constexpr int kMaxAnimationSide = 16384;

// "WIDTHxHEIGHT", each a whole decimal number from 1 to kMaxAnimationSide.
// False, leaving width and height as they were, for anything else.
bool parse_animation_size(const char* text, int& width, int& height);

#endif
