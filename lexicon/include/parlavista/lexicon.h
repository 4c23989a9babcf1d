// The game lexicon: the term record, dataset reading, the built-in entries,
// merging and the once-per-process load. Each topic has its own header; this
// one brings them all in.
#pragma once

#include "parlavista/lexicon_dataset.h"
#include "parlavista/lexicon_entry.h"
#include "parlavista/lexicon_error.h"
#include "parlavista/lexicon_loader.h"
#include "parlavista/lexicon_merge.h"
#include "parlavista/text_store.h"
