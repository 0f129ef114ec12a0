# An own tips solution in Python that crashes on valid inputs, for the cross-checker's tests: it
# reads one pair a line, as many contest scripts do, so an input with its pairs on one line (valid:
# any white space may stand between the numbers) raises ValueError on its first int(). Standard
# input to standard output.
n = int(input())
sums = set()
for _ in range(n):
    a, b = map(int, input().split())
    sums.add(a + b)
print(len(sums))
