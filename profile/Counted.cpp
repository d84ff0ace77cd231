/*
 * Chooses the Polish noun form from n's last digits. A last digit of 2 to 4 takes few unless the
 * last two digits are 12 to 14, so 22 gives few and 12 gives many.
 */
#include "Counted.h"

namespace velmora {

std::string counted(long long n, const char* one, const char* few, const char* many) {
    const long long units = n % 10, tens = n % 100;
    const char* word = n == 1                                                   ? one
                       : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? few
                                                                                : many;
    return std::to_string(n) + ' ' + word;
}

} // namespace velmora
