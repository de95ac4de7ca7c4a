#!/usr/bin/env python3
# Writes the seeds of fuzz_contorno into semente/: the shipped outline and small crafted
# layers, one for each branch of the outline reader (a polygon, one with a hole, PolygonZ,
# a null record, lines instead of polygons, a ring too short, coordinates off the globe,
# two records for a one-record table, a record cut short, a bad header). Each seed is the
# harness's input: two bytes (little-endian) with the length of the .shx, the .shx, then
# the .shp. Run from anywhere; the same bytes on every run.
import os
import struct

aqui = os.path.dirname(os.path.abspath(__file__))
raiz = os.path.normpath(os.path.join(aqui, '..', '..', '..'))
semente = os.path.join(aqui, 'semente')

POLIGONO, LINHA, NULO, POLIGONOZ = 5, 3, 0, 15


def cabecalho(palavras, tipo, caixa):
    return (struct.pack('>7i', 9994, 0, 0, 0, 0, 0, palavras) + struct.pack('<2i', 1000, tipo) +
            struct.pack('<8d', *caixa, 0, 0, 0, 0))


def conteudo(tipo, aneis):
    if tipo == NULO:
        return struct.pack('<i', NULO)
    pontos = [p for anel in aneis for p in anel]
    xs, ys = [p[0] for p in pontos], [p[1] for p in pontos]
    partes, inicio = [], 0
    for anel in aneis:
        partes.append(inicio)
        inicio += len(anel)
    c = struct.pack('<i4d2i', tipo, min(xs), min(ys), max(xs), max(ys), len(aneis), len(pontos))
    c += struct.pack('<%di' % len(partes), *partes)
    c += b''.join(struct.pack('<2d', *p) for p in pontos)
    if tipo == POLIGONOZ:
        c += struct.pack('<2d', 0, 0) + b''.join(struct.pack('<d', 700.0) for _ in pontos)
    return c


def camada(tipo, registros):
    corpo, indice, deslocamento = b'', b'', 50
    for n, (tipoRegistro, aneis) in enumerate(registros, 1):
        c = conteudo(tipoRegistro, aneis)
        corpo += struct.pack('>2i', n, len(c) // 2) + c
        indice += struct.pack('>2i', deslocamento, len(c) // 2)
        deslocamento += 4 + len(c) // 2
    caixa = (-53.2, -25.4, -44.1, -19.6)
    shp = cabecalho(50 + len(corpo) // 2, tipo, caixa) + corpo
    shx = cabecalho(50 + len(indice) // 2, tipo, caixa) + indice
    return shx, shp


def grava(nome, shx, shp):
    with open(os.path.join(semente, nome), 'wb') as f:
        f.write(struct.pack('<H', len(shx)) + shx + shp)


# Outer rings clockwise, as shapefiles want them; a hole counter-clockwise.
quadrado = [(-50, -21), (-46, -21), (-46, -24), (-50, -24), (-50, -21)]
buraco = [(-49, -22), (-49, -23), (-47, -23), (-47, -22), (-49, -22)]

os.makedirs(semente, exist_ok=True)
grava('quadrado.bin', *camada(POLIGONO, [(POLIGONO, [quadrado])]))
grava('buraco.bin', *camada(POLIGONO, [(POLIGONO, [quadrado, buraco])]))
grava('poligonoz.bin', *camada(POLIGONOZ, [(POLIGONOZ, [quadrado])]))
grava('nulo.bin', *camada(POLIGONO, [(NULO, [])]))
grava('linha.bin', *camada(LINHA, [(LINHA, [quadrado])]))
grava('anel-curto.bin', *camada(POLIGONO, [(POLIGONO, [quadrado, [(-48, -22), (-47, -22)]])]))
grava('fora-do-globo.bin', *camada(POLIGONO, [(POLIGONO, [[(x * 10, y) for x, y in quadrado]])]))
grava('dois-registros.bin', *camada(POLIGONO, [(POLIGONO, [quadrado]), (POLIGONO, [buraco])]))
shx, shp = camada(POLIGONO, [(POLIGONO, [quadrado, buraco])])
grava('cortado.bin', shx, shp[:len(shp) - 40])
grava('cabecalho-ruim.bin', shx, struct.pack('>i', 9995) + shp[4:])

with open(os.path.join(raiz, 'data', 'Dados', 'sp_lim.shx'), 'rb') as f:
    shx = f.read()
with open(os.path.join(raiz, 'data', 'Dados', 'sp_lim.shp'), 'rb') as f:
    shp = f.read()
grava('distribuido.bin', shx, shp)
