/*
  Company database: the procedures of the point of sale (the liquidation
  of a stay). Runs after business_rules.sql.
*/

SET TERM ^ ;

/*
  TRAMOS_SIN_CUBRIR: the parts of the time from INICIO to FIN that no paid
  period of a subscription of plate PLACA covers, in order. A period covers
  its days whole, from MEPE_DESDE at 00:00 to the end of MEPE_HASTA; it is
  paid while its invoice is not annulled, whatever became of the
  subscription since (cancelled or not, the days were paid).
*/
CREATE PROCEDURE TRAMOS_SIN_CUBRIR (
  PLACA   VARCHAR(8),
  INICIO  TIMESTAMP,
  FIN     TIMESTAMP)
RETURNS (
  DESDE  TIMESTAMP,
  HASTA  TIMESTAMP)
AS
  DECLARE VARIABLE CUBRE_DESDE TIMESTAMP;
  DECLARE VARIABLE CUBRE_HASTA TIMESTAMP;
  DECLARE VARIABLE ACTUAL TIMESTAMP;
BEGIN
  ACTUAL = INICIO;
  FOR SELECT CAST(P.MEPE_DESDE AS TIMESTAMP), CAST(P.MEPE_HASTA + 1 AS TIMESTAMP)
      FROM MENSUALIDAD_PERIODOS P
      JOIN MENSUALIDAD_PLACAS L ON L.MENS_ID = P.MENS_ID
      WHERE L.MEPL_PLACA = UPPER(:PLACA)
        AND P.MEPE_HASTA >= CAST(:INICIO AS DATE) AND P.MEPE_DESDE <= CAST(:FIN AS DATE)
        AND EXISTS (SELECT 1 FROM FACTURAS F WHERE F.FACT_ID = P.FACT_ID AND F.FACT_ANULADO = 'N')
      ORDER BY P.MEPE_DESDE
      INTO :CUBRE_DESDE, :CUBRE_HASTA DO
  BEGIN
    IF (CUBRE_DESDE > ACTUAL AND ACTUAL < FIN) THEN
    BEGIN
      DESDE = ACTUAL;
      HASTA = MINVALUE(CUBRE_DESDE, FIN);
      SUSPEND;
    END
    IF (CUBRE_HASTA > ACTUAL) THEN
      ACTUAL = CUBRE_HASTA;
  END
  IF (ACTUAL < FIN) THEN
  BEGIN
    DESDE = ACTUAL;
    HASTA = FIN;
    SUSPEND;
  END
END^

/*
  LIQ_PARQUEADERO: liquidates the open stay of plate PLACA (upper case) at
  the moment of the call. Returns one row, or none when the plate has no
  open stay.

  The charge rule. The stay runs from PARQ_FECINI + PARQ_HORAINI to now,
  counted in whole minutes (seconds are dropped). It is d whole days of
  24 hours plus a remainder of r started hours: a remainder of 1 to 60
  minutes is 1 hour, of 61 minutes 2, of 0 minutes 0; a stay of less than
  one minute is 1 unit. With TIVH_MAX > 0 a day is charged at most
  TIVH_MAX units and so is the remainder:
      CANT = d * MIN(24, TIVH_MAX) + MIN(r, TIVH_MAX)
  and without a maximum (TIVH_MAX <= 0 or empty) CANT = 24 d + r.
  PRUNIT = TIVH_TARIFA and TOTAL = TIVH_FIJO + CANT * TIVH_TARIFA, both of
  the vehicle type recorded in the stay.

  Whatever the stay was marked at its entry, only the time no paid period
  of the plate covers is charged (TRAMOS_SIN_CUBRIR): each uncovered part
  is counted by the rule above and their units are added; the fixed charge
  goes once. A stay the subscription's limit of plates inside turned into a
  visitor's (PARQ_COMO_VISITANTE 'S') is charged whole. CUBIERTA says how
  much paid periods covered: 'S' the whole
  stay (CANT 0, TOTAL 0), 'P' part of it, 'N' none.
  FECINI and HORAINI are the entry's.
*/
CREATE PROCEDURE LIQ_PARQUEADERO (
  PLACA  VARCHAR(8))
RETURNS (
  FECINI    DATE,
  HORAINI   TIME,
  FECFIN    DATE,
  HORAFIN   TIME,
  CANT      INTEGER,
  PRUNIT    NUMERIC(15,2),
  TOTAL     NUMERIC(15,2),
  ID        INTEGER,
  CUBIERTA  CHAR(1))
AS
  DECLARE VARIABLE TIPO INTEGER;
  DECLARE VARIABLE TARIFA NUMERIC(15,2);
  DECLARE VARIABLE MAXIMO INTEGER;
  DECLARE VARIABLE FIJO NUMERIC(15,2);
  DECLARE VARIABLE SALIDA TIMESTAMP;
  DECLARE VARIABLE INICIO TIMESTAMP;
  DECLARE VARIABLE TRAMO_DESDE TIMESTAMP;
  DECLARE VARIABLE TRAMO_HASTA TIMESTAMP;
  DECLARE VARIABLE TRAMOS INTEGER;
  DECLARE VARIABLE PRIMERO TIMESTAMP;
  DECLARE VARIABLE MINUTOS BIGINT;
  DECLARE VARIABLE DIAS BIGINT;
  DECLARE VARIABLE HORAS BIGINT;
  DECLARE VARIABLE VISITANTE CHAR(1);
BEGIN
  SALIDA = CAST(CURRENT_TIMESTAMP(0) AS TIMESTAMP);
  FOR SELECT FIRST 1 PARQ_ID, PARQ_FECINI, PARQ_HORAINI, TIVH_COD, COALESCE(PARQ_COMO_VISITANTE, 'N')
      FROM PARQUEADERO
      WHERE PARQ_VEHICULO = UPPER(:PLACA)
        AND PARQ_FACTURA = 0 AND PARQ_ANULADO = 'N'
      ORDER BY PARQ_ID DESC
      INTO :ID, :FECINI, :HORAINI, :TIPO, :VISITANTE DO
  BEGIN
    TARIFA = 0;
    MAXIMO = 0;
    FIJO = 0;
    SELECT COALESCE(TIVH_TARIFA, 0), COALESCE(TIVH_MAX, 0), COALESCE(TIVH_FIJO, 0)
      FROM TIPO_VEHICULO WHERE TIVH_COD = :TIPO
      INTO :TARIFA, :MAXIMO, :FIJO;

    FECFIN = CAST(SALIDA AS DATE);
    HORAFIN = CAST(SALIDA AS TIME);
    INICIO = FECINI + COALESCE(HORAINI, TIME '00:00:00');
    IF (INICIO > SALIDA) THEN
      INICIO = SALIDA;

    CANT = 0;
    TRAMOS = 0;
    /* A stay of no time at all is judged on the second it began. A visitor's stay is judged as
       the stay of a plate without periods (no plate is empty). */
    FOR SELECT DESDE, HASTA FROM TRAMOS_SIN_CUBRIR(IIF(:VISITANTE = 'S', '', :PLACA), :INICIO, MAXVALUE(:SALIDA, DATEADD(1 SECOND TO :INICIO)))
        INTO :TRAMO_DESDE, :TRAMO_HASTA DO
    BEGIN
      TRAMOS = TRAMOS + 1;
      IF (TRAMOS = 1) THEN
        PRIMERO = TRAMO_DESDE;
      MINUTOS = DATEDIFF(SECOND FROM TRAMO_DESDE TO TRAMO_HASTA) / 60;
      DIAS = MINUTOS / 1440;
      HORAS = (MOD(MINUTOS, 1440) + 59) / 60;
      IF (MAXIMO > 0) THEN
        CANT = CANT + DIAS * MINVALUE(24, MAXIMO) + MINVALUE(HORAS, MAXIMO);
      ELSE
        CANT = CANT + 24 * DIAS + HORAS;
    END
    /* One part from the entry to the exit: nothing was covered. */
    CUBIERTA = CASE WHEN TRAMOS = 0 THEN 'S'
                    WHEN TRAMOS = 1 AND PRIMERO = INICIO AND TRAMO_HASTA >= SALIDA THEN 'N'
                    ELSE 'P' END;
    /* Less than a minute that nothing covers is one unit. */
    IF (CUBIERTA <> 'S' AND CANT = 0) THEN
      CANT = 1;

    PRUNIT = TARIFA;
    TOTAL = IIF(CUBIERTA = 'S', 0, FIJO + CANT * TARIFA);
    SUSPEND;
  END
END^

SET TERM ; ^

