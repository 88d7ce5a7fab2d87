// The articles the demo bundles: written here and laid out as PDFs by
// `articlePdf`, so no file comes from outside the project. The arXiv table
// maps a few identifiers to them, since the demo makes no network calls.
import type { Article } from './paper-pdf.ts';

const redes: Article = {
  sectionPerPage: true,
  title: 'Redes Neurais Rasas como Aproximadores Universais',
  authors: ['Ana Ribeiro', 'Carlos Menezes'],
  sections: [
    {
      heading: 'Resumo',
      paragraphs: [
        'Mostramos que uma rede neural com uma única camada oculta aproxima qualquer função contínua num intervalo fechado, desde que a função de ativação seja não polinomial. O argumento usa a densidade de combinações lineares de funções sigmoides e um passo de otimização por gradiente.',
      ],
    },
    {
      heading: '1 Introdução',
      paragraphs: [
        'A pergunta central é quantos neurônios bastam para representar uma função alvo com erro menor que epsilon. Respondemos com uma construção explícita baseada em funções degrau suavizadas e em somas ponderadas de ativações.',
        'Trabalhos anteriores provaram a aproximação sem dizer como construí-la. Aqui cada passo é explícito, e cada peso tem um papel que se pode desenhar no papel.',
        'Revisamos a álgebra linear necessária: espaços vetoriais de funções, normas e produto interno. A convergência uniforme é a noção de proximidade usada em todo o texto.',
      ],
    },
    {
      heading: '2 Construção da aproximação',
      paragraphs: [
        'Dividimos o intervalo em subintervalos de largura h e colocamos uma sigmoide íngreme em cada fronteira. A soma ponderada dessas sigmoides forma uma escada que acompanha a função contínua alvo.',
        'A equação central é f(x) = soma de a_i sigma(w_i x + b_i), com pesos w_i grandes. O erro da escada cai com h, pela continuidade uniforme da função alvo num intervalo fechado.',
        'Na prática os pesos são ajustados por descida do gradiente sobre o erro quadrático médio, e a regra da cadeia do cálculo diferencial dá as derivadas de cada parâmetro.',
        'O número de subintervalos necessários é da ordem de um sobre h, e cada um pede dois neurônios; daí a estimativa de largura usada nos experimentos.',
      ],
    },
    {
      heading: '3 Experimentos',
      paragraphs: [
        'Treinamos redes com 4, 16 e 64 neurônios para aproximar a função seno. Com 64 neurônios o erro máximo ficou abaixo de 0,01, em linha com a estimativa teórica da seção anterior.',
        'A probabilidade de uma inicialização ruim cai com a largura da rede; a estatística das execuções repetidas confirma a tendência em trinta sementes aleatórias.',
        'Com 4 neurônios a rede só acompanha a forma geral do seno; com 16 os picos aparecem, mas o erro perto das bordas continua alto.',
      ],
    },
    {
      heading: '4 Conclusão',
      paragraphs: [
        'Uma camada oculta basta em teoria, mas a quantidade de neurônios cresce depressa com a precisão pedida. Redes profundas trocam largura por composição, tema de trabalhos futuros.',
      ],
    },
  ],
};

const grafos: Article = {
  sectionPerPage: true,
  title: 'Caminhos Mínimos em Grafos Dinâmicos',
  authors: ['Beatriz Campos'],
  sections: [
    {
      heading: 'Resumo',
      paragraphs: [
        'Estudamos a atualização de caminhos mínimos quando arestas mudam de peso. Propomos uma fila de prioridade com invalidação preguiçosa que evita recalcular o grafo inteiro a cada mudança.',
      ],
    },
    {
      heading: '1 Motivação',
      paragraphs: [
        'Mapas de trânsito mudam a cada minuto. O algoritmo de Dijkstra refeito do zero custa O(m log n) por consulta, caro demais para milhares de atualizações por segundo.',
        'A complexidade assintótica guia a comparação: medimos o trabalho por atualização em função do número de vértices afetados, e não do grafo todo.',
        'A pergunta prática é quanto trabalho uma única mudança de peso exige, e se ele depende do tamanho do mapa ou só da região afetada.',
      ],
    },
    {
      heading: '2 Método',
      paragraphs: [
        'Cada vértice guarda a distância estimada e a aresta que a justifica. Quando uma aresta fica mais cara, apenas a subárvore apoiada nela é reaberta na fila de prioridade.',
        'A corretude segue por indução sobre a ordem de retirada da fila: nenhuma distância definitiva é menor que o verdadeiro caminho mínimo.',
        'Quando uma aresta fica mais barata, o vértice de destino entra na fila com a nova estimativa e a melhoria se propaga só enquanto encurta algum caminho.',
      ],
    },
    {
      heading: '3 Avaliação',
      paragraphs: [
        'Em redes viárias com um milhão de vértices, a atualização média tocou 0,3% dos vértices e foi quarenta vezes mais rápida que recomputar tudo.',
        'O pior caso continua sendo recomputar tudo: uma aresta que sustenta metade da árvore reabre metade do grafo. Esse caso foi raro nos dados de trânsito medidos.',
      ],
    },
  ],
};

const entropia: Article = {
  sectionPerPage: true,
  title: 'Entropia e Compressão de Textos em Português',
  authors: ['Diego Alves', 'Helena Souza', 'Rafael Lima'],
  sections: [
    {
      heading: 'Resumo',
      paragraphs: [
        'Medimos a entropia de Shannon de um corpus de textos em português e comparamos com as taxas de compressão de três codificadores. O limite teórico explica por que nenhum compressor sem perdas passa de certa taxa.',
      ],
    },
    {
      heading: '1 Fundamentos',
      paragraphs: [
        'A entropia H = - soma de p(x) log p(x) mede a surpresa média de um símbolo. Ela depende só da distribuição de probabilidade dos símbolos, não do significado das palavras.',
        'Usamos logaritmos na base dois, de modo que a entropia é medida em bits por símbolo. A codificação de Huffman atinge a entropia quando as probabilidades são potências de dois.',
        'A redundância de uma língua é a distância entre a entropia medida e o máximo possível para o alfabeto; ela explica por que textos comprimem tão bem.',
      ],
    },
    {
      heading: '2 Corpus e método',
      paragraphs: [
        'O corpus reúne notícias, literatura e transcrições, somando quarenta milhões de caracteres. Estimamos as probabilidades por contagem com suavização aditiva.',
        'Modelos de contexto de ordem k condicionam cada símbolo aos k anteriores; a entropia condicional cai com k até o corpus ficar esparso demais.',
        'Separamos dez por cento do corpus para teste, de modo que a entropia estimada não premie um modelo que apenas decorou o texto de treino.',
      ],
    },
    {
      heading: '3 Resultados',
      paragraphs: [
        'A entropia de ordem zero ficou em 4,1 bits por caractere e a de ordem quatro em 2,3. O melhor compressor chegou a 2,5 bits, perto do limite estimado.',
        'Os codificadores de dicionário ficaram acima do limite em textos curtos, pois gastam bits descrevendo o próprio dicionário antes de economizar algum.',
        'A diferença entre gêneros foi pequena: literatura teve entropia um pouco maior que notícias, pela variedade de vocabulário.',
      ],
    },
  ],
};

export const DEMO_ARTICLES = { redes, grafos, entropia } as const;
export type DemoArticleKey = keyof typeof DEMO_ARTICLES;

/** The arXiv identifiers the demo knows, each naming a bundled article. */
export const ARXIV_TABLE: Readonly<Record<string, DemoArticleKey>> = {
  '2401.01234': 'redes',
  '2312.04567': 'grafos',
  '2405.09876': 'entropia',
};

/** The identifier in an arXiv id or link ("2401.01234", "arxiv.org/abs/2401.01234v2"), without its version. */
export function arxivIdentifier(typed: string): string | null {
  const match = /(\d{4}\.\d{4,5})(v\d+)?(?:\.pdf)?\/?$/i.exec(typed.trim());
  return match ? match[1]! : null;
}
