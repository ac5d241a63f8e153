/* Step 5, company database: a company set up by its owner. Every Colombian municipality, so that
   the company's city is one of the table; a number is authorised only while its resolution is in
   force; the days and numbers left at which the resolution warns; the invoice formats as shipped
   print the resolution in force instead of its bare number. */

SET TERM ^ ;

CREATE OR ALTER PROCEDURE ASIGNE_CONSECUTIVO (
  TIPO                INTEGER,
  PREFIJO             VARCHAR(4),
  EXIGE_AUTORIZACION  CHAR(1))
RETURNS (
  NUMERO  VARCHAR(6))
AS
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE TOMADO SMALLINT = 0;
  DECLARE VARIABLE EXISTE SMALLINT = 0;
  DECLARE VARIABLE ACTUAL VARCHAR(7);
  DECLARE VARIABLE N INTEGER;
  DECLARE VARIABLE NUM_FINAL INTEGER;
  DECLARE VARIABLE DESDE DATE;
  DECLARE VARIABLE VENCE DATE;
BEGIN
  WHILE (TOMADO = 0) DO
  BEGIN
    INTENTOS = INTENTOS + 1;
    IF (INTENTOS > 100) THEN
      EXCEPTION E_CONSECUTIVO_OCUPADO
        'No fue posible tomar el consecutivo del prefijo ' || COALESCE(PREFIJO, '') ||
        ' porque otra transacción lo tiene ocupado. Intente grabar de nuevo.';
    BEGIN
      /* Locks the counter row; reads the last committed value. */
      EXISTE = 0;
      UPDATE PREFIJOS SET PREF_ACTUAL = PREF_ACTUAL
        WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO;
      EXISTE = ROW_COUNT;
      ACTUAL = NULL;
      SELECT PREF_ACTUAL FROM PREFIJOS
        WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
        INTO :ACTUAL;
      TOMADO = 1;
      WHEN GDSCODE update_conflict, GDSCODE deadlock, GDSCODE lock_conflict DO
      BEGIN
        TOMADO = 0;
      END
    END
  END

  IF (EXISTE = 0) THEN
    EXCEPTION E_PREFIJO_INEXISTENTE
      'No existe el prefijo ' || COALESCE(PREFIJO, '(vacío)') ||
      ' para el tipo de documento ' || COALESCE(TIPO, 0) || '.';

  IF (ACTUAL IS NULL OR NOT (TRIM(ACTUAL) SIMILAR TO '[0-9]{1,7}')) THEN
    EXCEPTION E_CONSECUTIVO_INVALIDO
      'El consecutivo actual del prefijo ' || PREFIJO || ' (' ||
      COALESCE(ACTUAL, 'vacío') || ') no es un número válido.';

  N = CAST(TRIM(ACTUAL) AS INTEGER);
  /* After 999999 the counter reads 1000000: every six-digit number is used. */
  IF (N > 999999) THEN
    EXCEPTION E_NUMERACION_NO_AUTORIZADA
      'La numeración del prefijo ' || PREFIJO ||
      ' llegó al máximo de seis dígitos (999999).';
  NUMERO = LPAD(CAST(N AS VARCHAR(6)), 6, '0');

  IF (EXIGE_AUTORIZACION = 'S' OR EXISTS (
        SELECT 1 FROM AUTORIZACIONES
        WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO)) THEN
  BEGIN
    IF (NOT EXISTS (
          SELECT 1 FROM AUTORIZACIONES
          WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
            AND CAST(AUTO_INICIAL AS INTEGER) <= :N
            AND CAST(AUTO_FINAL AS INTEGER) >= :N)) THEN
    BEGIN
      NUM_FINAL = NULL;
      SELECT MAX(CAST(AUTO_FINAL AS INTEGER)) FROM AUTORIZACIONES
        WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
          AND CAST(AUTO_INICIAL AS INTEGER) <= :N
        INTO :NUM_FINAL;
      IF (NUM_FINAL IS NOT NULL AND N > NUM_FINAL) THEN
        EXCEPTION E_NUMERACION_NO_AUTORIZADA
          'El número ' || NUMERO || ' del prefijo ' || PREFIJO ||
          ' supera el número final autorizado ' ||
          LPAD(CAST(NUM_FINAL AS VARCHAR(6)), 6, '0') ||
          '. No se grabó nada; el administrador debe registrar la nueva resolución de la DIAN.';
      ELSE
        EXCEPTION E_NUMERACION_NO_AUTORIZADA
          'El número ' || NUMERO || ' del prefijo ' || PREFIJO ||
          ' no está dentro de ninguna autorización de numeración.';
    END
  END

  /* The authorisation that covers the number must be in force today: a resolution is issued for a
     period, and a number past its end (or before its start) is not authorised. */
  IF (EXISTS (
        SELECT 1 FROM AUTORIZACIONES
        WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
          AND CAST(AUTO_INICIAL AS INTEGER) <= :N
          AND CAST(AUTO_FINAL AS INTEGER) >= :N)
      AND NOT EXISTS (
        SELECT 1 FROM AUTORIZACIONES
        WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
          AND CAST(AUTO_INICIAL AS INTEGER) <= :N
          AND CAST(AUTO_FINAL AS INTEGER) >= :N
          AND AUTO_FECHA <= CURRENT_DATE
          AND (AUTO_VENCE IS NULL OR AUTO_VENCE >= CURRENT_DATE))) THEN
  BEGIN
    SELECT FIRST 1 AUTO_FECHA, AUTO_VENCE FROM AUTORIZACIONES
      WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
        AND CAST(AUTO_INICIAL AS INTEGER) <= :N
        AND CAST(AUTO_FINAL AS INTEGER) >= :N
      ORDER BY AUTO_FECHA DESC
      INTO :DESDE, :VENCE;
    IF (DESDE > CURRENT_DATE) THEN
      EXCEPTION E_NUMERACION_NO_AUTORIZADA
        'La resolución de numeración del prefijo ' || PREFIJO || ' rige desde el ' ||
        EXTRACT(YEAR FROM DESDE) || '/' || LPAD(EXTRACT(MONTH FROM DESDE), 2, '0') || '/' ||
        LPAD(EXTRACT(DAY FROM DESDE), 2, '0') || ': todavía no autoriza el número ' || NUMERO ||
        '. No se grabó nada; el administrador debe revisar la fecha de la resolución.';
    EXCEPTION E_NUMERACION_NO_AUTORIZADA
      'La resolución de numeración del prefijo ' || PREFIJO || ' venció el ' ||
      EXTRACT(YEAR FROM VENCE) || '/' || LPAD(EXTRACT(MONTH FROM VENCE), 2, '0') || '/' ||
      LPAD(EXTRACT(DAY FROM VENCE), 2, '0') || ' y no autoriza el número ' || NUMERO ||
      '. No se grabó nada; el administrador debe registrar la nueva resolución de la DIAN.';
  END

  /* LPAD would cut 1000000 down to six characters. */
  UPDATE PREFIJOS SET PREF_ACTUAL = IIF(:N + 1 > 999999, CAST(:N + 1 AS VARCHAR(7)),
                                        LPAD(CAST(:N + 1 AS VARCHAR(7)), 6, '0'))
    WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO;
END^

SET TERM ; ^

-- datos: ciudades.sql

INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
  VALUES ('FACTURACION', 'NUMERACION', 'DIAS ANTES DEL FIN DE LA RESOLUCION PARA AVISAR', '30');
INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
  VALUES ('FACTURACION', 'NUMERACION', 'PORCENTAJE DE NUMEROS RESTANTES PARA AVISAR', '10');

/* Only the layout as shipped changes: a format the owner has redrawn keeps its own items. */
UPDATE FORMATO_DATOS D
   SET DAFO_DATO = 'RESOLUCION DIAN', DAFO_POSX = 100, DAFO_POSY = 412, DAFO_LONG = 60, DAFO_FSIZE = 5
 WHERE D.TIDO_COD = 31 AND D.DAFO_DATO = 'NUMERO AUTORIZACION' AND D.DAFO_POSX = 620 AND D.DAFO_POSY = 430
   AND EXISTS (SELECT 1 FROM FORMATO_LINEAS L
                WHERE L.TIDO_COD = 31 AND L.PREF_PRE = D.PREF_PRE AND L.FOLI_TIPO = 'T'
                  AND L.FOLI_CADENA = 'Autorización DIAN:' AND L.FOLI_POSY = 430);
INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_ITEM, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_FORMATO,
                           DAFO_LONG, DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_POSYVAR, DAFO_FONT, DAFO_FSIZE)
SELECT 31, D.PREF_PRE,
       (SELECT MAX(X.DAFO_ITEM) + 1 FROM FORMATO_DATOS X WHERE X.TIDO_COD = 31 AND X.PREF_PRE = D.PREF_PRE),
       'RANGO AUTORIZADO', 'S', 100, 440, NULL, 60, 1, 'N', 'N', 'N', NULL, 5
  FROM FORMATO_DATOS D
 WHERE D.TIDO_COD = 31 AND D.DAFO_DATO = 'RESOLUCION DIAN' AND D.DAFO_POSX = 100 AND D.DAFO_POSY = 412
   AND NOT EXISTS (SELECT 1 FROM FORMATO_DATOS R
                    WHERE R.TIDO_COD = 31 AND R.PREF_PRE = D.PREF_PRE AND R.DAFO_DATO = 'RANGO AUTORIZADO');
DELETE FROM FORMATO_LINEAS L
 WHERE L.TIDO_COD = 31 AND L.FOLI_TIPO = 'T' AND L.FOLI_CADENA = 'Autorización DIAN:' AND L.FOLI_POSY = 430
   AND EXISTS (SELECT 1 FROM FORMATO_DATOS D
                WHERE D.TIDO_COD = 31 AND D.PREF_PRE = L.PREF_PRE AND D.DAFO_DATO = 'RANGO AUTORIZADO');
