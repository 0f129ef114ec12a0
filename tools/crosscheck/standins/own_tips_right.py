# An own tips solution in Python, for the cross-checker's tests: reads tips.in, writes tips.out, the
# number of distinct sums a + b. Written for valid input only: on a malformed one it stops with a
# traceback, as such scripts do.
with open("tips.in") as f:
    data = f.read().split()
n = int(data[0])
sums = {int(data[1 + 2 * i]) + int(data[2 + 2 * i]) for i in range(n)}
with open("tips.out", "w") as f:
    f.write(f"{len(sums)}\n")
