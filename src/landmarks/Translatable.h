#pragma once

/** Marks a text that the window shows in the user's language. Here it is the text itself, in
 *  Russian, the program's own language; the window looks it up under `context` in its
 *  translations, which Qt's lupdate collects from these marks. */
#define KALVORA_TR_NOOP(context, text) text
