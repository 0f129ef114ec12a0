# An own tips solution in Python that crashes on a valid input, for the cross-checker's tests: it
# marks the pair count in a table sized for counts below 3, so an input of 3 pairs raises
# IndexError before it reads them. Standard input to standard output.
n = int(input())
seen_counts = [False] * 3
seen_counts[n] = True
sums = set()
for _ in range(n):
    a, b = map(int, input().split())
    sums.add(a + b)
print(len(sums))
