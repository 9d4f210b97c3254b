/*
 * Defines the interfaces' virtual destructors out of line, which gives each class's virtual table
 * one home.
 */
#include "framework/text/TextTransformer.h"

TextTransformer::~TextTransformer() = default;
LineTransformer::~LineTransformer() = default;
