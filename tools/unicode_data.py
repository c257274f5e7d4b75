"""What the table generators read of the Unicode Character Database's
UnicodeData.txt: general categories, canonical combining classes and
canonical decompositions."""


class UnicodeData:
    def __init__(self, path):
        self.category = {}  # code point -> general category
        self.ccc = {}       # code point -> canonical combining class
        self.decomp = {}    # code point -> its canonical decomposition, one level deep
        with open(path, encoding="ascii") as f:
            for line in f:
                fields = line.split(";")
                cp = int(fields[0], 16)
                self.category[cp] = fields[2]
                self.ccc[cp] = int(fields[3])
                d = fields[5]
                if d and not d.startswith("<"):
                    self.decomp[cp] = [int(x, 16) for x in d.split()]

    def full(self, cp):
        """The full canonical decomposition of a code point: itself when it has none."""
        if cp not in self.decomp:
            return [cp]
        out = []
        for part in self.decomp[cp]:
            out.extend(self.full(part))
        return out
