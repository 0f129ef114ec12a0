# A wrong own tips solution in Python, for the cross-checker's tests: counts distinct pairs (a, b)
# where the task asks for distinct sums a + b ("1 2" and "2 1" are one sum, two pairs).
with open("tips.in") as f:
    data = f.read().split()
n = int(data[0])
pairs = {(int(data[1 + 2 * i]), int(data[2 + 2 * i])) for i in range(n)}
with open("tips.out", "w") as f:
    f.write(f"{len(pairs)}\n")
