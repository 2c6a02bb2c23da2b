/*
 * Reads one key, swallowing the scan code after an extended prefix.
 */
#include "common/answer_keys.h"

int ReadAnswerKey(Console& console) {
  const int code = console.ReadKey();
  if (code == key::kExtended) console.ReadKey();
  return code;
}
